// Movie descriptions: what each statement makes, and the faults that are told
// with their line.
#include "swf/movie_text.h"

#include <gtest/gtest.h>

#include "swf_reader.h"

#include "swf/actions.h"

namespace mirvane::swf {
namespace {

using test::Hex;

// The actions of a one-frame movie whose frame holds `lines`.
std::string ActionsOf(const std::string& lines) {
  MovieText m = ReadMovieText("movie width=10 height=10\nframe\n" + lines + "\n");
  EXPECT_TRUE(m.ok) << m.error;
  // Returns an empty string when reading fails, so the case's EXPECT_EQ also fails and reports the
  // expected bytes; the guard also keeps frames[0] from being read when there is no frame.
  if (!m.ok || m.movie.frames.empty()) return "";
  return Hex(m.movie.frames[0].actions);
}

TEST(SwfMovieTextTest, TheStageRectanglesAndTextFieldsAreRead) {
  MovieText m = ReadMovieText(
      "# a certificate\n"
      "movie width=400 height=300 rate=24.5 version=7 background=#F4f1ea\n"
      "\n"
      "frame\n"
      "  rect x=-5 y=10 width=400 height=40 color=#0b5563\n"
      "  text x=20 y=60 width=360 height=40 var=student_name size=24 color=#23303a align=center font=serif\n"
      "frame\n"
      "  text x=0 y=0 width=10 height=10 text=\"a \\\"quoted\\\" text\"\n");
  ASSERT_TRUE(m.ok) << m.error;
  const Movie& mv = m.movie;
  // Lengths and positions are stored in twentieths of a pixel, so width=400 becomes 400 × 20 =
  // 8000, and below x=-5 becomes -100 and y=10 becomes 200.
  EXPECT_EQ(mv.width, 8000);
  EXPECT_EQ(mv.height, 6000);
  // The rate is 8.8 fixed point: 24 goes in the high byte as 0x18 and .5 goes in the low byte as
  // 0x80, giving 0x1880.
  EXPECT_EQ(mv.frame_rate, 0x1880);
  EXPECT_EQ(mv.version, 7);
  EXPECT_TRUE(mv.has_background);
  // The colour digits are read regardless of case: "#F4f1ea" gives F4 F1 EA.
  EXPECT_EQ(mv.background, (Rgb{0xF4, 0xF1, 0xEA}));
  ASSERT_EQ(mv.frames.size(), 2u);
  ASSERT_EQ(mv.frames[0].objects.size(), 2u);
  const auto& r = std::get<FilledRectangle>(mv.frames[0].objects[0]);
  EXPECT_EQ(r.x, -100);
  EXPECT_EQ(r.y, 200);
  EXPECT_EQ(r.width, 8000);
  EXPECT_EQ(r.color, (Rgb{0x0B, 0x55, 0x63}));
  const auto& t = std::get<TextField>(mv.frames[0].objects[1]);
  EXPECT_EQ(t.variable, "student_name");
  // Text size is scaled like positions: 24 × 20 = 480.
  EXPECT_EQ(t.size, 480);
  EXPECT_EQ(t.align, TextAlign::kCenter);
  // Font names get a leading underscore. The field in the second frame sets no font and gets
  // "_sans".
  EXPECT_EQ(t.font, "_serif");
  EXPECT_EQ(t.x, 400);
  const auto& quoted = std::get<TextField>(mv.frames[1].objects[0]);
  // The escaped quotes inside text= come out as plain quote characters.
  EXPECT_EQ(quoted.text, "a \"quoted\" text");
  EXPECT_EQ(quoted.font, "_sans");
  // A frame with only objects has no action bytes at all, not even the trailing 00 that every
  // statement case below ends with.
  EXPECT_TRUE(mv.frames[0].actions.empty());
}

TEST(SwfMovieTextTest, StatementsMakeTheirActions) {
  struct Case {
    const char* line;
    const char* hex;
  };
  const Case cases[] = {
      {"stop", "07 00"},
      {"play", "06 00"},
      {"nextframe", "04 00"},
      {"prevframe", "05 00"},
      {"gotoframe 1", "81 02 00 00 00 00"},
      {"set a 5", "96 03 00 00 61 00 96 05 00 07 05 00 00 00 1D 00"},
      {"set a b", "96 03 00 00 61 00 96 03 00 00 62 00 1C 1D 00"},
      {"set a \"x\" & b",
       "96 03 00 00 61 00 96 03 00 00 78 00 96 03 00 00 62 00 1C 21 1D 00"},
      // A constant address goes in the action; with a variable in it, on the stack.
      {"geturl \"javascript:f()\"", "83 10 00 6A 61 76 61 73 63 72 69 70 74 3A 66 28 29 00 00 00"},
      {"geturl \"p.htm\" \"_self\"", "83 0C 00 70 2E 68 74 6D 00 5F 73 65 6C 66 00 00"},
      {"geturl \"s(\" & n", "96 04 00 00 73 28 00 96 03 00 00 6E 00 1C 21 96 02 00 00 00 9A 01 00 00 00"},
      {"geturl u \"_blank\"", "96 03 00 00 75 00 1C 96 08 00 00 5F 62 6C 61 6E 6B 00 9A 01 00 00 00"},
      {"fscommand \"go\" \"1\"", "83 0F 00 46 53 43 6F 6D 6D 61 6E 64 3A 67 6F 00 31 00 00"},
      {"fscommand \"go\"", "83 0E 00 46 53 43 6F 6D 6D 61 6E 64 3A 67 6F 00 00 00"},
      {"fscommand c a",
       "96 0C 00 00 46 53 43 6F 6D 6D 61 6E 64 3A 00 96 03 00 00 63 00 1C 21 96 03 00 00 61 00 1C 9A 01 00 00 00"},
      {"trace \"hi\"", "96 04 00 00 68 69 00 26 00"},
      {"label top\nplay\njump top", "06 99 02 00 FA FF 00"},
  };
  // Each line is read as the whole frame of its own movie. The line is streamed into the failure
  // message so that a mismatch names its statement.
  for (const Case& c : cases) EXPECT_EQ(ActionsOf(c.line), c.hex) << c.line;
}

TEST(SwfMovieTextTest, ComparisonsBranchOnTheirTruth) {
  // a OP 70: push a (variable), push 70, compare, then If to the label
  // just after it (offset 0).
  const std::string prefix = "96 03 00 00 61 00 1C 96 05 00 07 46 00 00 00 ";
  struct Case {
    const char* op;
    const char* compare;
  };
  // Only three compare codes appear. For "!=", "<=" and ">=" the table expects the code for "==",
  // ">" or "<" followed by the extra action 12, so each is written as the negation of its
  // opposite.
  for (const Case& c : {Case{"==", "49"}, Case{"!=", "49 12"}, Case{"<", "48"}, Case{">", "67"},
                        Case{"<=", "67 12"}, Case{">=", "48 12"}}) {
    // With "label x" right after the jump, the If's offset is zero. The expected bytes therefore
    // differ only in the compare part.
    EXPECT_EQ(ActionsOf(std::string("if a ") + c.op + " 70 jump x\nlabel x"),
              prefix + c.compare + " 9D 02 00 00 00 00")
        << c.op;
  }
  // A quoted left side lacks the 1C that follows the push in the prefix, so it stays a text and is
  // not looked up. -3 is pushed as four bytes in two's complement.
  EXPECT_EQ(ActionsOf("if \"a\" == -3 jump x\nlabel x"),
            "96 03 00 00 61 00 96 05 00 07 FD FF FF FF 49 9D 02 00 00 00 00");
}

TEST(SwfMovieTextTest, FaultsAreToldWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "line 1: the description has no movie line"},
      {"movie width=10 height=10\n", "line 2: the movie has no frame"},
      {"frame\n", "line 1: the first statement is movie"},
      {"movie width=10\nframe", "line 1: movie needs height="},
      {"movie width=10 height=10 depth=3\n", "line 1: unknown key depth for movie"},
      {"movie width=10 height=10\nmovie width=1 height=1", "line 2: a second movie line"},
      {"movie width=ten height=10", "line 1: width is not a whole number: ten"},
      {"movie width=0 height=10", "line 1: width is out of range: 0"},
      {"movie width=10 height=10 rate=0", "line 1: rate is above 0 and below 256"},
      {"movie width=10 height=10 version=5", "line 1: version is 6 to 10"},
      {"movie width=10 height=10\nstop", "line 2: stop stands before the first frame"},
      {"movie width=10 height=10\nframe\nrect x=0 y=0 width=1 height=1 color=red", "line 3: a colour is written #rrggbb: red"},
      {"movie width=10 height=10\nframe\nrect x=0 y=0 width=1 height=1", "line 3: rect needs color="},
      {"movie width=10 height=10\nframe\ntext x=0 y=0 width=1 height=1", "line 3: text needs var= or text="},
      {"movie width=10 height=10\nframe\ntext x=0 y=0 width=1 height=1 var=a-b", "line 3: not a variable name: a-b"},
      {"movie width=10 height=10\nframe\ntext x=0 y=0 width=1 height=1 var=a font=comic", "line 3: font is sans, serif or typewriter: comic"},
      {"movie width=10 height=10\nframe\nset a \"open", "line 3: a quoted text is not closed"},
      {"movie width=10 height=10\nframe\nset a", "line 3: write: set NAME VALUE"},
      {"movie width=10 height=10\nframe\nset a b c", "line 3: expected & between values: c"},
      {"movie width=10 height=10\nframe\nset a b &", "line 3: a value is missing after &"},
      {"movie width=10 height=10\nframe\nset a (b)", "line 3: not a text, number or variable: (b)"},
      {"movie width=10 height=10\nframe\ngeturl", "line 3: geturl needs a value"},
      {"movie width=10 height=10\nframe\ngeturl \"a\" \"b\" \"c\"", "line 3: too many values for geturl"},
      {"movie width=10 height=10\nframe\ngotoframe 0", "line 3: frames count from 1"},
      {"movie width=10 height=10\nframe\nif a <> b jump x\nlabel x", "line 3: unknown comparison <> (== != < > <= >=)"},
      {"movie width=10 height=10\nframe\nif a < b goto x", "line 3: write: if VALUE OP VALUE jump LABEL"},
      {"movie width=10 height=10\nframe\nlabel a\nlabel a", "line 4: label a is placed twice"},
      {"movie width=10 height=10\nframe\njump a\nframe\nstop", "line 4: in the frame above: no label a"},
      {"movie width=10 height=10\nframe\njump a\n", "line 4: in the frame above: no label a"},
      {"movie width=10 height=10\nframe\ndance", "line 3: unknown statement dance"},
      {"movie width=10 height=10\nframe\nset a \"x\\q\"", "line 3: unknown escape \\q"},
  };
  // Each case must both fail and give exactly this message, line prefix included.
  for (const Case& c : cases) {
    MovieText m = ReadMovieText(c.text);
    EXPECT_FALSE(m.ok) << c.text;
    EXPECT_EQ(m.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace mirvane::swf
