// Action lists of the movie's script machine (the version 1 one), as the
// DoAction tag of a frame holds them: each action is its code, and codes from
// 0x80 up carry a 16-bit length and their operands. Branches name labels;
// their byte offsets are worked out when the list is finished.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mirvane::swf {

enum ActionCode : std::uint8_t {
  kActionEnd = 0x00,
  kActionNextFrame = 0x04,
  kActionPreviousFrame = 0x05,
  kActionPlay = 0x06,
  kActionStop = 0x07,
  kActionNot = 0x12,
  kActionPop = 0x17,
  kActionGetVariable = 0x1C,
  kActionSetVariable = 0x1D,
  kActionStringAdd = 0x21,
  kActionTrace = 0x26,
  kActionAdd2 = 0x47,
  kActionLess2 = 0x48,
  kActionEquals2 = 0x49,
  kActionGreater = 0x67,
  kActionGotoFrame = 0x81,
  kActionGetUrl = 0x83,
  kActionPush = 0x96,
  kActionJump = 0x99,
  kActionGetUrl2 = 0x9A,
  kActionIf = 0x9D,
};

// One value an ActionPush puts on the stack.
struct PushValue {
  enum class Kind { kString, kInteger } kind;
  std::string text;
  std::int32_t integer = 0;

  static PushValue String(std::string text) { return {Kind::kString, std::move(text), 0}; }
  static PushValue Integer(std::int32_t value) { return {Kind::kInteger, {}, value}; }
};

class ActionList {
 public:
  void Simple(ActionCode code);
  void Push(const std::vector<PushValue>& values);
  // getURL with a constant address and target ("" for none).
  void GetUrl(std::string_view url, std::string_view target);
  // getURL of the address and target on the stack (address pushed first).
  void GetUrl2();
  // Frame numbers count from 0, as the format does.
  void GotoFrame(std::uint16_t frame);
  // Branches to `label` when the value on the stack is true, or always.
  void If(const std::string& label) { Branch(kActionIf, label); }
  void Jump(const std::string& label) { Branch(kActionJump, label); }
  // Marks the place that the next action will take. False when already used.
  bool Label(const std::string& label);

  bool empty() const { return bytes_.empty(); }
  // The actions and the closing ActionEnd. Fails (returns false, naming the
  // label) when a branch names a label never placed or lies too far away.
  bool Finish(std::string& out, std::string& error) const;

 private:
  void Branch(ActionCode code, const std::string& label);
  void Header(ActionCode code, std::size_t length);

  std::string bytes_;
  std::map<std::string, std::size_t> labels_;
  struct PendingBranch {
    std::size_t offset_at;  // where the 16-bit offset goes
    std::string label;
  };
  std::vector<PendingBranch> branches_;
};

}  // namespace mirvane::swf
