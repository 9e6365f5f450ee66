// The bytes of written movies, read back by the file format: the header, the
// tag headers and the tags that draw rectangles and text fields.
#include "swf/movie.h"

#include <gtest/gtest.h>

#include "swf/bit_writer.h"
#include "swf_reader.h"

namespace mirvane::swf {
namespace {

using test::Hex;

using test::BitReader;
using test::ReadMovieFile;

Movie OneFrame(Frame frame = {}) {
  Movie m;
  m.frames.push_back(std::move(frame));
  return m;
}

TEST(SwfMovieTest, HeaderHoldsSignatureVersionLengthStageRateAndFrameCount) {
  Movie m = OneFrame();
  m.frames.emplace_back();
  m.version = 7;
  std::string bytes = WriteMovie(m);
  // A 550 x 400 pixel stage is 11000 x 8000 twips in 15-bit fields; 12
  // frames a second is 0x0C00 in 8.8 fixed point, stored low byte first.
  EXPECT_EQ(Hex(bytes.substr(0, 3)), "46 57 53");
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 7);
  EXPECT_EQ(Hex(bytes.substr(8, 9)), "78 00 05 5F 00 00 0F A0 00");
  EXPECT_EQ(Hex(bytes.substr(17, 4)), "00 0C 02 00");
  auto read = ReadMovieFile(bytes);
  EXPECT_EQ(read.length, bytes.size());
  EXPECT_EQ(read.frame_count, 2u);
}

TEST(SwfMovieTest, StageSizesAndRatesFollowTheFormat) {
  struct Case {
    std::int32_t width, height;
    std::uint16_t rate;
    int bits;
  };
  for (const Case& c : {Case{20, 20, 1 << 8, 6}, Case{4095, 1, 0x1880, 13}, Case{4096, 4096, 0x0100, 14},
                        Case{200 * 20, 100 * 20, 0x0C00, 13}}) {
    Movie m = OneFrame();
    m.width = c.width;
    m.height = c.height;
    m.frame_rate = c.rate;
    auto read = ReadMovieFile(WriteMovie(m));
    EXPECT_EQ(read.stage.bits, c.bits) << c.width;
    EXPECT_EQ(read.stage.x_min, 0);
    EXPECT_EQ(read.stage.x_max, c.width);
    EXPECT_EQ(read.stage.y_max, c.height);
    EXPECT_EQ(read.frame_rate, c.rate);
  }
}

TEST(SwfMovieTest, TagHeadersAreShortBelow63BytesAndLongFromThere) {
  EXPECT_EQ(Hex(Tag(kTagShowFrame, "")), "40 00");
  EXPECT_EQ(Hex(Tag(kTagEnd, "")), "00 00");
  EXPECT_EQ(Hex(Tag(kTagSetBackgroundColor, "\x12\x34\x56")), "43 02 12 34 56");
  std::string t62 = Tag(kTagDoAction, std::string(62, 'a'));
  EXPECT_EQ(Hex(t62.substr(0, 2)), "3E 03");  // 12 << 6 | 62
  EXPECT_EQ(t62.size(), 64u);
  std::string t63 = Tag(kTagDoAction, std::string(63, 'a'));
  EXPECT_EQ(Hex(t63.substr(0, 6)), "3F 03 3F 00 00 00");
  EXPECT_EQ(t63.size(), 69u);
  std::string big = Tag(kTagDefineEditText, std::string(70000, 'a'));
  EXPECT_EQ(Hex(big.substr(0, 6)), "7F 09 70 11 01 00");
}

TEST(SwfMovieTest, TagsComeInTheOrderAFramePlaysThem) {
  Frame first;
  first.objects.push_back(FilledRectangle{0, 0, 200, 200, {1, 2, 3}});
  first.objects.push_back(TextField{0, 0, 400, 100, "who", "", 240, {}, TextAlign::kLeft, "_sans"});
  first.actions = std::string("\x07\x00", 2);
  Frame second;
  second.objects.push_back(TextField{0, 0, 400, 100, "score", "", 240, {}, TextAlign::kLeft, "_sans"});
  Movie m = OneFrame(first);
  m.frames.push_back(second);
  m.has_background = true;
  m.background = {0xF4, 0xF1, 0xEA};
  auto read = ReadMovieFile(WriteMovie(m));
  std::vector<unsigned> expected = {kTagFileAttributes, kTagSetBackgroundColor,
                                    kTagDefineShape, kTagPlaceObject2,
                                    kTagDefineFont2, kTagDefineEditText, kTagPlaceObject2,
                                    kTagDoAction, kTagShowFrame,
                                    kTagDefineEditText, kTagPlaceObject2, kTagShowFrame, kTagEnd};
  EXPECT_EQ(read.Codes(), expected);
  EXPECT_EQ(Hex(read.tags[1].body), "F4 F1 EA");
  EXPECT_EQ(Hex(read.tags[0].body), "00 00 00 00");
  EXPECT_EQ(Hex(read.tags[7].body), "07 00");

  // Version 7 and before have no file attributes tag; no colour, no tag.
  m.version = 6;
  m.has_background = false;
  auto old = ReadMovieFile(WriteMovie(m));
  EXPECT_EQ(old.tags.front().code, kTagDefineShape);
}

TEST(SwfMovieTest, ARectangleIsASolidFillClosedByFourEdges) {
  for (const FilledRectangle& r : {FilledRectangle{0, 0, 2000, 1000, {0xFF, 0, 0}},
                                   FilledRectangle{-40, 60, 20, 8000, {0x0B, 0x55, 0x63}},
                                   FilledRectangle{100000, 200000, 1, 1, {1, 1, 1}}}) {
    auto read = ReadMovieFile(WriteMovie(OneFrame(Frame{{r}, ""})));
    BitReader s(read.tags[1].body);
    EXPECT_EQ(s.U16(), 1u);  // the first character id
    auto bounds = test::ReadRect(s);
    EXPECT_EQ(bounds.x_min, r.x);
    EXPECT_EQ(bounds.x_max, r.x + r.width);
    EXPECT_EQ(bounds.y_min, r.y);
    EXPECT_EQ(bounds.y_max, r.y + r.height);
    EXPECT_EQ(s.U8(), 1u);     // fill styles
    EXPECT_EQ(s.U8(), 0x00u);  // solid
    EXPECT_EQ(s.U8(), r.color.r);
    EXPECT_EQ(s.U8(), r.color.g);
    EXPECT_EQ(s.U8(), r.color.b);
    EXPECT_EQ(s.U8(), 0u);  // line styles
    int fill_bits = static_cast<int>(s.UBits(4));
    int line_bits = static_cast<int>(s.UBits(4));
    EXPECT_EQ(fill_bits, 1);
    EXPECT_EQ(line_bits, 0);
    // Style change: move to the corner, fill style 1.
    EXPECT_EQ(s.UBits(1), 0u);
    // flags: new styles, line style, fill style 1, fill style 0, move to
    EXPECT_EQ(s.UBits(5), 0b00101u);
    int move_bits = static_cast<int>(s.UBits(5));
    std::int32_t x = s.SBits(move_bits), y = s.SBits(move_bits);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(s.UBits(fill_bits), 1u);
    // Four straight edges, each along an axis, clockwise back to the start.
    std::vector<std::pair<std::int32_t, std::int32_t>> corners;
    for (int e = 0; e < 4; ++e) {
      ASSERT_EQ(s.UBits(2), 0b11u) << "edge " << e;
      int bits = static_cast<int>(s.UBits(4)) + 2;
      ASSERT_EQ(s.UBits(1), 0u);  // not general
      bool vertical = s.UBits(1) == 1;
      std::int32_t d = s.SBits(bits);
      (vertical ? y : x) += d;
      corners.emplace_back(x, y);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}, {r.x, r.y}};
    EXPECT_EQ(corners, expected);
    EXPECT_EQ(s.UBits(6), 0u);  // end of shape
    s.Align();
    EXPECT_TRUE(s.done());

    // Placed once at depth 1 with no offset of its own.
    EXPECT_EQ(Hex(read.tags[2].body), "06 01 00 01 00 00");
  }
}

TEST(SwfMovieTest, ATextFieldIsBoundToItsVariableInAFontOfTheSystem) {
  TextField t{300, 400, 4000, 600, "student_name", "waiting", 480, {0x23, 0x30, 0x3A}, TextAlign::kCenter, "_serif"};
  TextField plain{0, 0, 100, 100, "score", "", 240, {}, TextAlign::kRight, "_serif"};
  auto read = ReadMovieFile(WriteMovie(OneFrame(Frame{{t, plain}, ""})));
  ASSERT_EQ(read.tags[1].code, kTagDefineFont2);
  BitReader f(read.tags[1].body);
  unsigned font_id = f.U16();
  EXPECT_EQ(f.U8() & 0x04u, 0x04u);  // wide codes
  f.U8();
  unsigned name_length = f.U8();
  EXPECT_EQ(f.Bytes(name_length), "_serif");
  EXPECT_EQ(f.U16(), 0u);  // no glyphs

  BitReader e(read.tags[2].body);
  unsigned id = e.U16();
  auto bounds = test::ReadRect(e);
  EXPECT_EQ(bounds.x_max, 4000);
  EXPECT_EQ(bounds.y_max, 600);
  unsigned flags1 = e.U8(), flags2 = e.U8();
  EXPECT_EQ(flags1, 0x80u | 0x40u | 0x20u | 0x08u | 0x04u | 0x01u);  // text, wrap, multiline, read-only, colour, font
  EXPECT_EQ(flags2, 0x20u | 0x10u);                                 // layout, not selectable
  EXPECT_EQ(e.U16(), font_id);
  EXPECT_EQ(e.U16(), 480u);
  EXPECT_EQ(Hex(e.Bytes(4)), "23 30 3A FF");
  EXPECT_EQ(e.U8(), 2u);  // centred
  e.Bytes(8);             // margins, indent, leading
  EXPECT_EQ(e.String(), "student_name");
  EXPECT_EQ(e.String(), "waiting");
  EXPECT_TRUE(e.done());

  // Placed at its place; the second field shares the font and has no text.
  BitReader p(read.tags[3].body);
  EXPECT_EQ(p.U8(), 0x06u);
  EXPECT_EQ(p.U16(), 1u);
  EXPECT_EQ(p.U16(), id);
  EXPECT_EQ(p.UBits(2), 0u);  // neither scale nor rotation
  int bits = static_cast<int>(p.UBits(5));
  EXPECT_EQ(p.SBits(bits), 300);
  EXPECT_EQ(p.SBits(bits), 400);
  ASSERT_EQ(read.tags[4].code, kTagDefineEditText);
  BitReader e2(read.tags[4].body);
  e2.U16();
  test::ReadRect(e2);
  EXPECT_EQ(e2.U8() & 0x80u, 0u);
  e2.U8();
  EXPECT_EQ(e2.U16(), font_id);
  EXPECT_EQ(read.tags[5].code, kTagPlaceObject2);
  EXPECT_EQ(read.tags[5].body[1], 2);  // depth 2
}

TEST(SwfBitWriterTest, BitFieldsAreWrittenMostSignificantFirstAndPadded) {
  BitWriter w;
  w.UBits(0b101, 3);
  w.SBits(-1, 2);
  w.U8(0xAB);  // a whole byte starts after padding
  w.UBits(1, 1);
  EXPECT_EQ(Hex(w.Take()), "B8 AB 80");
  EXPECT_EQ(SignedBitsFor({0}), 0);
  EXPECT_EQ(SignedBitsFor({1}), 2);
  EXPECT_EQ(SignedBitsFor({-1}), 1);
  EXPECT_EQ(SignedBitsFor({-2, 1}), 2);
  EXPECT_EQ(SignedBitsFor({11000, 8000}), 15);
  EXPECT_EQ(SignedBitsFor({-32768}), 16);
}

}  // namespace
}  // namespace mirvane::swf
