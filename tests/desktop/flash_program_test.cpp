// The Flash emulator's program compiled once for a run: the program its
// loader picks on this engine, which courses have it compiled while the
// learner logs in, and the first movie after the login.
#include "desktop/flash_program.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "desktop/flash_emulator.h"
#include "desktop_run.h"
#include "platform/host_file_system.h"
#include "platform/path_map.h"

namespace mirvane {
namespace {

TEST(FlashProgramTest, TheLoaderNamesTheProgramOfItsBuildWithTheExtensions) {
  struct Case {
    const char* loader;
    const char* name;
  } cases[] = {
      // Two builds: the loader's choice names the one for engines with the extensions first.
      {R"(,124(e,n,a){e.exports=a.p+"72a2.wasm"},797(e,n,a){e.exports=a.p+"826b.wasm"}};)"
       R"(const s=n?new URL(a(797),a.b):new URL(a(124),a.b),l=await fetch(s))",
       "826b.wasm"},
      {R"(7(x,y,z){x.exports=z.p+"first.wasm"},8(x,y,z){x.exports=z.p+"second.wasm"};)"
       R"(r?new URL(q(7),q.b):new URL(q(8),q.b))",
       "first.wasm"},
      // One build only.
      {R"({3(e,n,a){e.exports=a.p+"only.wasm"}})", "only.wasm"},
      // Two builds and no choice to read, or nothing at all: no program.
      {R"(1(e,n,a){e.exports=a.p+"a.wasm"},2(e,n,a){e.exports=a.p+"b.wasm"})", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FlashProgramName(c.loader).toStdString(), c.name) << c.loader;

  // The installed emulator: a new version whose loader reads differently fails here.
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  QFile loader(FlashEmulatorFolder() + "/ruffle.js");
  ASSERT_TRUE(loader.open(QIODevice::ReadOnly));
  const QString name = FlashProgramName(loader.readAll());
  ASSERT_FALSE(name.isEmpty());
  EXPECT_TRUE(QFile::exists(FlashEmulatorFolder() + "/" + name)) << name.toStdString();
  EXPECT_EQ(FlashProgramAddress(), "mirvane://flash/" + name);
}

TEST(FlashProgramTest, ACourseHasMoviesWhenAMovieLiesInItsFolderOrBelow) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "mirvane-flash-program-test";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "plain" / "l1" / "o1");
  std::ofstream(root / "plain" / "l1" / "o1" / "p1.htm") << "<html></html>";
  std::ofstream(root / "plain" / "l1" / "movie.swf.txt") << "not a movie";
  std::filesystem::create_directories(root / "deep" / "l1" / "o1");
  std::ofstream(root / "deep" / "l1" / "o1" / "P1.SWF") << "FWS";
  std::filesystem::create_directories(root / "top");
  std::ofstream(root / "top" / "menu.swf") << "FWS";
  HostFileSystem files(PosixPathMap(root.string()), root.string() + "/");
  EXPECT_FALSE(CourseHasMovies(files, (root / "plain").string() + "/"));
  EXPECT_TRUE(CourseHasMovies(files, (root / "deep").string() + "/"));
  EXPECT_TRUE(CourseHasMovies(files, (root / "top").string()));
  EXPECT_FALSE(CourseHasMovies(files, (root / "none").string() + "/"));
  std::filesystem::remove_all(root);
}

bool Traced(const std::string& line) {
  const auto& trace = test::BrowserTrace();
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

bool LoginShown(test::DesktopRun& run) {
  return run.Window("frmLogin") != nullptr && run.Window("frmLogin")->isVisible();
}

TEST(FlashProgramTest, ACourseOfMoviesHasItsProgramCompiledWhileTheLearnerLogsIn) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/flash_course", {"showlogin=true"});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return LoginShown(run); }));
  // The keeper compiles the program, then starts the emulator once.
  ASSERT_TRUE(run.WaitFor([&] { return Traced("flash-program ready"); }, 30000));
  EXPECT_TRUE(Traced("flash-program compiled"));
  ASSERT_TRUE(LoginShown(run));

  // The learner logs in; the menu's movie plays.
  run.Type("frmLogin", "txtId", "Ana");
  run.Type("frmLogin", "txtPwd", "secret");
  run.Answer({QMessageBox::Yes});
  run.Click("frmLogin", "lblOk");
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Window("frmMain") != nullptr &&
           run.Eval("frmMain", "wbContent",
                    "(function(){try{var e=window.frames['main'].document.querySelector('ruffle-embed');"
                    "return !!e&&e.readyState===2;}catch(x){return false;}})()")
               .toBool();
  }));
}

TEST(FlashProgramTest, ACourseWithoutMoviesCompilesNothing) {
  test::DesktopRun run("tests/desktop/burst_course", {"showlogin=true"});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return LoginShown(run); }));
  QTest::qWait(3000);
  for (const std::string& line : test::BrowserTrace()) {
    EXPECT_EQ(line.rfind("flash-program ", 0), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace mirvane
