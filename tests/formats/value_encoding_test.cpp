/*
 * Tests the text encoding that writes each character as a decimal code followed by a delimiter and
 * reads such codes back. Encoding uses a character's Windows-1252 byte where the code page has
 * one, and its code point otherwise. Decoding accepts any of the delimiter characters, and it
 * reads a code from the leading digits of each run.
 */
#include "formats/value_encoding.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(ValueEncodingTest, EncodesEachCharacterAsItsCode) {
  EXPECT_EQ(EncodeValue("abc"), "97%98%99%");
  EXPECT_EQ(EncodeValue(""), "");
  EXPECT_EQ(EncodeValue("é"), "233%");
  EXPECT_EQ(EncodeValue(" "), "32%");
  EXPECT_EQ(EncodeValue("€"), "128%");       // its Windows-1252 byte
  EXPECT_EQ(EncodeValue("→中"), "8594%20013%");  // beyond the code page: the code point
}

// Each code ends at the first delimiter after it. In "65A66B" the letters A and B are delimiters,
// so the codes are 65 and 66, which decode to "AB".
TEST(ValueEncodingTest, DecodesAnyDelimiterAndLeadingNumbers) {
  struct Case {
    const char* encoded;
    std::string plain;
  } cases[] = {
      {"97%98%99%", "abc"},
      {"97.98:99_", "abc"},
      {"97%98", "a"},  // a code without its delimiter is dropped
      {"%%", std::string("\0\0", 2)},
      {"65A66B", "AB"},
      {"9a7%", "\t"},    // the run "9a7" reads as 9
      {"7x%", "\a"},
      {"97.5%", "a\x05"},  // "." ends the code: 97, then 5
      {"9.75e1%", "\t\u02EE"},  // "." ends the 9; the run "75e1" is 750
      {" 98%", "b"},
      {"233%8594%", "é→"},
  };
  for (const Case& c : cases) {
    auto decoded = DecodeValue(c.encoded);
    ASSERT_TRUE(decoded.has_value()) << c.encoded;
    EXPECT_EQ(*decoded, c.plain) << c.encoded;
  }
}

// The codes here are a negative number, a surrogate code point, a value one past the last code
// point, and numbers too large for any integer. Each of them makes the whole decode fail instead
// of dropping one character.
TEST(ValueEncodingTest, CodesThatNameNoCharacterDoNotDecode) {
  for (const char* bad : {"-5%", "55296%", "1114112%", "99999999999999999999%", "1e400%"}) {
    EXPECT_FALSE(DecodeValue(bad).has_value()) << bad;
  }
}

TEST(ValueEncodingTest, EveryTextRoundTrips) {
  const std::string texts[] = {
      "", "plain", "line\r\nbreak", "quote \" comma , caret ^ percent %",
      "áéíóúñ ¿¡ €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ",
      "→ 中文 😀 ĳ", std::string(40'000, 'x') + "long notes",
  };
  for (const std::string& t : texts) {
    auto decoded = DecodeValue(EncodeValue(t));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, t);
  }
}

// A delimiter is exactly one character. Lowercase letters, digits, "^", "-", a space, an empty
// text and a doubled "%" are all refused.
TEST(ValueEncodingTest, CodeDelimitersAreExactlyTheSeventeen) {
  for (const char* d : {".", ":", "+", "#", ";", "&", "?", "%", "*", "@", "A", "B", "C", "D", "E",
                        "F", "_"}) {
    EXPECT_TRUE(IsCodeDelimiter(d)) << d;
  }
  for (const char* n : {"f", "a", "^", "-", "0", "9", "G", "", "%%", " "}) {
    EXPECT_FALSE(IsCodeDelimiter(n)) << n;
  }
}

}  // namespace
}  // namespace mirvane
