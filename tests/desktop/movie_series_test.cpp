// Ten movie screens in a row in a course's content frame, as a learner goes
// through a course: every command of every screen reaches the player in the
// order its movie issued it, and no screen reads or compiles the emulator's
// program again (the course's top document holds it, compiled once). The
// screens' movie is built from its description (screen.swf.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "desktop/flash_emulator.h"
#include "desktop_run.h"

namespace mirvane {
namespace {

constexpr int kScreens = 10;

// Screen n, its movie in one of the markup forms pages used (in turn): its
// number and the next screen come as FlashVars or as the movie's query. The
// page counts, in the launch page, every read of a WebAssembly program and
// every compilation of one (the emulator's loader reads through
// XMLHttpRequest and compiles with instantiateStreaming).
std::string ScreenPage(int n) {
  const std::string number = std::to_string(n);
  const std::string next = n == kScreens ? "end.htm" : "s" + std::to_string(n + 1) + ".htm";
  const std::string vars = "n=" + number + "&amp;next=" + next;
  const std::string id = "screen" + number;
  const std::string size = " width=\"200\" height=\"100\"";
  std::string movie;
  switch (n % 3) {
    case 1:
      movie = "<embed name=\"" + id + "\" src=\"screen.swf\" flashvars=\"" + vars + "\"" + size +
              " type=\"application/x-shockwave-flash\">";
      break;
    case 2:
      movie = "<object id=\"" + id + "\" data=\"screen.swf\" type=\"application/x-shockwave-flash\"" + size +
              "><param name=\"FlashVars\" value=\"" + vars + "\"></object>";
      break;
    default:
      movie = "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" id=\"" + id + "\"" + size +
              "><param name=\"movie\" value=\"screen.swf?" + vars + "\"><embed src=\"screen.swf?" + vars +
              "\" name=\"" + id + "\"" + size + " type=\"application/x-shockwave-flash\"></object>";
  }
  return "<html><head><title>Screen " + number + "</title><script>\n"
         "(function () {\n"
         "  var open = XMLHttpRequest.prototype.open;\n"
         "  XMLHttpRequest.prototype.open = function (method, url) {\n"
         "    if (/\\.wasm$/.test(String(url))) top.programReads++;\n"
         "    return open.apply(this, arguments);\n"
         "  };\n"
         "  var streaming = WebAssembly.instantiateStreaming;\n"
         "  WebAssembly.instantiateStreaming = function () {\n"
         "    top.programCompilations++;\n"
         "    return streaming.apply(WebAssembly, arguments);\n"
         "  };\n"
         "})();\n"
         "function mark() {}\n"
         "function " + id + "_DoFSCommand(command, args) {\n"
         "  if (command == 'notes') location.href = 'javascript:savenotes(' + args + ')';\n"
         "}\n"
         "</script></head><body style=\"margin:0\">" + movie + "</body></html>\n";
}

TEST(MovieSeriesTest, TenMovieScreensInARowSendEveryCommandInOrderFromOneCompiledProgram) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/movie_series_course", {});
  for (int n = 1; n <= kScreens; ++n) {
    std::ofstream(run.folder() + "/s" + std::to_string(n) + ".htm") << ScreenPage(n);
  }
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && run.ContentPage() == "/end.htm"; },
                          120000))
      << "stopped at " << run.ContentPage() << ", record notes " << run.RecordValue("anonymous_iusr_localmachine_x86", "notes");

  // Every screen's commands, in the order its movie issued them, before the
  // next screen.
  std::vector<std::string> expected;
  for (int n = 1; n <= kScreens; ++n) {
    const std::string number = std::to_string(n);
    expected.push_back("navigate mirvane://content/s" + number + ".htm");
    expected.push_back("script javascript:mark('" + number + ".1');");
    expected.push_back("script javascript:mark('" + number + ".2');");
    expected.push_back("script javascript:savenotes(screen " + number + ")");
  }
  expected.push_back("navigate mirvane://content/end.htm");
  std::vector<std::string> seen;
  for (const std::string& line : test::BrowserTrace()) {
    // The course's page was open at once (no login): its launch page, not
    // the keeper, compiled the program.
    EXPECT_EQ(line.rfind("flash-program ", 0), std::string::npos) << line;
    if (line.rfind("script ", 0) == 0 || line.rfind("navigate mirvane://content/s", 0) == 0 ||
        line == "navigate mirvane://content/end.htm") {
      seen.push_back(line);
    }
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(run.RecordValue("anonymous_iusr_localmachine_x86", "notes"), "screen 10");

  // No screen read the program or compiled it: each started from the one its
  // launch page holds.
  EXPECT_EQ(run.Eval("frmMain", "wbContent", "programReads + ' reads, ' + programCompilations + ' compilations'")
                .toString()
                .toStdString(),
            "0 reads, 0 compilations");
}

}  // namespace
}  // namespace mirvane
