// Action lists byte for byte: codes, lengths, operands and branch offsets.
#include "swf/actions.h"

#include <gtest/gtest.h>

#include "swf_reader.h"

namespace mirvane::swf {
namespace {

using test::Hex;

// Finishes the list and returns its bytes as spaced hex; when Finish fails, the test records the
// failure with the error text and still returns the hex of whatever is in out.
std::string Finished(const ActionList& list) {
  std::string out, error;
  EXPECT_TRUE(list.Finish(out, error)) << error;
  return Hex(out);
}

TEST(SwfActionsTest, ActionsCarryTheirCodesLengthsAndOperands) {
  struct Case {
    const char* what;
    void (*build)(ActionList&);
    const char* hex;
  };
  // Each expected string ends in 00, the end action that Finish appends. Codes from 0x80 up carry
  // a two-byte little-endian length, so "a.htm\0_self\0" gives 0C 00. Pushed integers are type 07
  // with four bytes, low byte first, so 70 is 46 00 00 00.
  const Case cases[] = {
      {"stop", [](ActionList& a) { a.Simple(kActionStop); }, "07 00"},
      {"play", [](ActionList& a) { a.Simple(kActionPlay); }, "06 00"},
      {"get url with a target", [](ActionList& a) { a.GetUrl("a.htm", "_self"); },
       "83 0C 00 61 2E 68 74 6D 00 5F 73 65 6C 66 00 00"},
      {"get url without", [](ActionList& a) { a.GetUrl("x", ""); }, "83 03 00 78 00 00 00"},
      {"get url of the stack", [](ActionList& a) { a.GetUrl2(); }, "9A 01 00 00 00"},
      {"push a text", [](ActionList& a) { a.Push({PushValue::String("ab")}); }, "96 04 00 00 61 62 00 00"},
      {"push numbers", [](ActionList& a) { a.Push({PushValue::Integer(70), PushValue::Integer(-1)}); },
       "96 0A 00 07 46 00 00 00 07 FF FF FF FF 00"},
      {"set a variable", [](ActionList& a) {
         a.Push({PushValue::String("v"), PushValue::Integer(1)});
         a.Simple(kActionSetVariable);
       }, "96 08 00 00 76 00 07 01 00 00 00 1D 00"},
      {"go to frame 3", [](ActionList& a) { a.GotoFrame(2); }, "81 02 00 02 00 00"},
      {"an empty list", [](ActionList&) {}, "00"},
  };
  for (const Case& c : cases) {
    ActionList a;
    c.build(a);
    EXPECT_EQ(Finished(a), c.hex) << c.what;
  }
}

TEST(SwfActionsTest, BranchesCountFromTheEndOfTheBranchToTheirLabel) {
  // forward: if (+3 bytes over a jump... ) then a label at the end
  ActionList a;
  a.Simple(kActionPlay);  // 0
  // The If takes five bytes (code, two length bytes, a signed 16-bit offset), so it ends at 6; the
  // stop fills byte 6 and "end" falls at 7, giving an offset of 7 - 6 = 1.
  a.If("end");            // 1..5, offset from 6
  a.Simple(kActionStop);  // 6
  ASSERT_TRUE(a.Label("end"));
  EXPECT_EQ(Finished(a), "06 9D 02 00 01 00 07 00");

  // backward: a label at the start, a jump after two actions
  ActionList b;
  ASSERT_TRUE(b.Label("top"));
  b.Simple(kActionNextFrame);  // 0
  // The Jump ends at byte 6 and "top" is at 0, so the offset is -6, written FA FF.
  b.Jump("top");               // 1..5: back 6 bytes
  EXPECT_EQ(Finished(b), "04 99 02 00 FA FF 00");

  // to itself: a label right after the branch is offset 0
  ActionList c;
  c.Jump("next");
  ASSERT_TRUE(c.Label("next"));
  EXPECT_EQ(Finished(c), "99 02 00 00 00 00");
}

TEST(SwfActionsTest, BranchesToLabelsMissingOrTooFarAwayFail) {
  ActionList missing;
  missing.Jump("nowhere");
  std::string out, error;
  EXPECT_FALSE(missing.Finish(out, error));
  EXPECT_EQ(error, "no label nowhere");

  ActionList far;
  far.Jump("end");
  // 33000 one-byte stops put the label 33000 bytes past the jump's end, beyond the 32767 that a
  // signed 16-bit offset holds.
  for (int i = 0; i < 33000; ++i) far.Simple(kActionStop);
  ASSERT_TRUE(far.Label("end"));
  EXPECT_FALSE(far.Finish(out, error));
  EXPECT_EQ(error, "label end is too far away");

  ActionList twice;
  EXPECT_TRUE(twice.Label("a"));
  // A label name that is already set is refused.
  EXPECT_FALSE(twice.Label("a"));
}

}  // namespace
}  // namespace mirvane::swf
