/*
 * Builds one action list as raw bytes. Each method appends an action through Header. Branch leaves
 * a two-byte hole and records it with its label. Label records the current byte offset. Finish
 * copies the bytes, fills every hole from the label map and appends the closing ActionEnd. Because
 * holes are filled only in Finish, a branch may name a label placed before or after it.
 */
#include "swf/actions.h"

#include "swf/bit_writer.h"

namespace mirvane::swf {

void ActionList::Header(ActionCode code, std::size_t length) {
  BitWriter w;
  w.U8(code);
  // Only codes from 0x80 up carry the length, which counts the operand bytes that follow; a Push
  // of one integer has length 5 (type byte plus four).
  if (code >= 0x80) w.U16(static_cast<unsigned>(length));
  bytes_ += w.bytes();
}

void ActionList::Simple(ActionCode code) { Header(code, 0); }

void ActionList::Push(const std::vector<PushValue>& values) {
  BitWriter body;
  for (const PushValue& v : values) {
    if (v.kind == PushValue::Kind::kString) {
      body.U8(0);
      body.String(v.text);
    } else {
      body.U8(7);
      body.U32(static_cast<std::uint32_t>(v.integer));
    }
  }
  // The body is built first because the header needs its size.
  Header(kActionPush, body.bytes().size());
  bytes_ += body.bytes();
}

void ActionList::GetUrl(std::string_view url, std::string_view target) {
  BitWriter body;
  body.String(url);
  body.String(target);
  Header(kActionGetUrl, body.bytes().size());
  bytes_ += body.bytes();
}

void ActionList::GetUrl2() {
  // Flags 0: no variables sent, the target is a window (not a sprite), a page
  // is loaded (not variables).
  Header(kActionGetUrl2, 1);
  bytes_.push_back(0);
}

void ActionList::GotoFrame(std::uint16_t frame) {
  Header(kActionGotoFrame, 2);
  BitWriter w;
  w.U16(frame);
  bytes_ += w.bytes();
}

void ActionList::Branch(ActionCode code, const std::string& label) {
  Header(code, 2);
  // The hole follows the three header bytes just written, so offset_at is its first byte.
  branches_.push_back({bytes_.size(), label});
  bytes_ += std::string(2, '\0');
}

bool ActionList::Label(const std::string& label) {
  // A repeated name keeps its first offset, and emplace's false is returned.
  return labels_.emplace(label, bytes_.size()).second;
}

bool ActionList::Finish(std::string& out, std::string& error) const {
  out = bytes_;
  for (const PendingBranch& b : branches_) {
    auto it = labels_.find(b.label);
    if (it == labels_.end()) {
      error = "no label " + b.label;
      return false;
    }
    // Offsets count from the end of the branch action.
    long offset = static_cast<long>(it->second) - static_cast<long>(b.offset_at + 2);
    if (offset < -32768 || offset > 32767) {
      error = "label " + b.label + " is too far away";
      return false;
    }
    auto value = static_cast<std::uint16_t>(offset);
    // Little-endian two's complement: an offset of -4 becomes 0xFFFC, written FC then FF.
    out[b.offset_at] = static_cast<char>(value & 0xFF);
    out[b.offset_at + 1] = static_cast<char>(value >> 8);
  }
  out.push_back(static_cast<char>(kActionEnd));
  return true;
}

}  // namespace mirvane::swf
