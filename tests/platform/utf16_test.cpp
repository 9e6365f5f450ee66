#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(Utf16Test, EveryCharacterCrossesTheSystemsEdgeAndBack) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  const std::u16string units = Utf16FromUtf8(text);
  EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(Utf8FromUtf16(units), text);
  // What is no character becomes U+FFFD on either side.
  EXPECT_EQ(Utf16FromUtf8("a\xFF"), (std::u16string{u'a', 0xFFFD}));
  EXPECT_EQ(Utf8FromUtf16(std::u16string{0xD800, u'b'}), "\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf8FromUtf16(std::u16string{u'b', 0xDC00}), "b\xEF\xBF\xBD");
  // Host paths of the standard library hold the same characters.
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(text)), text);
}

}  // namespace
}  // namespace mirvane
