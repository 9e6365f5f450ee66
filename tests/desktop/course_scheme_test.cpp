// The course scheme serves the content and data folders and nothing else.
#include "desktop/course_scheme.h"

#include <gtest/gtest.h>

#include "desktop/alpha_filters.h"

#include "support/headless_app.h"

namespace mirvane {
namespace {

TEST(CourseSchemeTest, PathsInsideTheFoldersBecomeCourseAddresses) {
  test::HeadlessApp t;
  t.app.ContentFolder = "/opt/course/";
  t.app.DataFolder = "C:\\e-Learning\\ABC.coursedata\\";
  struct Case {
    const char* address;
    const char* url;
  } cases[] = {
      {"/opt/course/qxlaunch.htm", "mirvane://content/qxlaunch.htm"},
      {"/OPT/Course/l1\\o1\\p1.htm", "mirvane://content/l1/o1/p1.htm"},
      {"C:\\e-Learning\\ABC.coursedata\\intro.htm", "mirvane://data/intro.htm"},
      {"c:/e-learning/abc.coursedata/issues/x.htm", "mirvane://data/issues/x.htm"},
      {"javascript:mute()", "javascript:mute()"},
      {"https://example.invalid/a", "https://example.invalid/a"},
      {"/etc/passwd", ""},
      {"D:\\elsewhere\\page.htm", ""},
  };
  // Streaming the address into the expectation names the failing case in the report.
  for (const Case& c : cases) {
    EXPECT_EQ(CourseUrlFor(t.app, c.address).toString().toStdString(), c.url) << c.address;
  }
}

// CoursePathFor runs the other way: the host picks the folder, and the rest of the path is
// appended with backslashes, so content/l1/p1.htm under /opt/course/ gives /opt/course/l1\p1.htm.
// Encoded dots or slashes, a drive letter and any host other than content or data all give an
// empty path.
TEST(CourseSchemeTest, NothingAboveTheFoldersIsServed) {
  test::HeadlessApp t;
  t.app.ContentFolder = "/opt/course/";
  t.app.DataFolder = "C:\\data\\";
  struct Case {
    const char* url;
    const char* path;
  } cases[] = {
      {"mirvane://content/l1/p1.htm", "/opt/course/l1\\p1.htm"},
      {"mirvane://data/issues/x.htm", "C:\\data\\issues\\x.htm"},
      {"mirvane://content/%2e%2e/secret.txt", ""},
      {"mirvane://content/l1/..%2F..%2Fsecret.txt", ""},
      {"mirvane://content/C:%5Cwindows", ""},
      {"mirvane://other/file.htm", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoursePathFor(t.app, QUrl(c.url)), c.path) << c.url;
  }
}

// The policy meta tag goes right after the head tag, which is found whatever its case; a page with
// no head gets the tag at its very start.
TEST(CourseSchemeTest, PagesGetThePolicyInTheirHead) {
  EXPECT_EQ(WithTrustedTypesPolicy("<html><HEAD><title>x</title>").toStdString(),
            "<html><HEAD><meta http-equiv=\"Content-Security-Policy\" "
            "content=\"require-trusted-types-for 'script'\"><title>x</title>");
  EXPECT_TRUE(WithTrustedTypesPolicy("<frameset></frameset>").startsWith("<meta http-equiv"));
}

// Each enabled alpha filter's percentage becomes an opacity declaration inserted just before the
// rule's closing brace: 40 gives 0.4, 5 gives 0.05, and 150 is capped at 1. Rules that set opacity
// themselves, disabled or other filters, commented-out filters and a rule with no closing brace
// pass through as written.
TEST(CourseSchemeTest, StyleSheetsGetTheOpacityOfTheOldControlsAlphaFilter) {
  struct Case {
    const char* css;
    const char* served;
  } cases[] = {
      {".a { filter: alpha(opacity=40); }", ".a { filter: alpha(opacity=40); ;opacity:0.4}"},
      {".b{FILTER:progid:DXImageTransform.Microsoft.Alpha(Opacity=75)}",
       ".b{FILTER:progid:DXImageTransform.Microsoft.Alpha(Opacity=75);opacity:0.75}"},
      {".c { -ms-filter: \"progid:DXImageTransform.Microsoft.Alpha(Opacity=5)\" }",
       ".c { -ms-filter: \"progid:DXImageTransform.Microsoft.Alpha(Opacity=5)\" ;opacity:0.05}"},
      {"@media screen { .d { color: red; filter: alpha(opacity=150) } }",
       "@media screen { .d { color: red; filter: alpha(opacity=150) ;opacity:1} }"},
      // The rule's own opacity, a disabled filter, another filter, a comment: unchanged.
      {".e { filter: alpha(opacity=50); -moz-opacity: .5; opacity: .5 }",
       ".e { filter: alpha(opacity=50); -moz-opacity: .5; opacity: .5 }"},
      {".f { filter: alpha(opacity=50, enabled=false) }", ".f { filter: alpha(opacity=50, enabled=false) }"},
      {".g { filter: progid:DXImageTransform.Microsoft.Blur(pixelradius=2) }",
       ".g { filter: progid:DXImageTransform.Microsoft.Blur(pixelradius=2) }"},
      {".h { /* filter: alpha(opacity=50) */ color: red }", ".h { /* filter: alpha(opacity=50) */ color: red }"},
      {"body { margin: 0 }", "body { margin: 0 }"},
      {".i { filter: alpha(opacity=50)", ".i { filter: alpha(opacity=50)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithAlphaFilterOpacity(c.css).toStdString(), c.served) << c.css;
  }
}

}  // namespace
}  // namespace mirvane
