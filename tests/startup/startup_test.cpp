/*
 * Tests start-up on a headless app whose program folder is C:\Courses\ABC\. It covers reading
 * mirvane.ini, deriving the content and data folders, copying the settings and viewer files,
 * choosing the first window and writing the anonymous account. Failures show a message box, record
 * an exit code and throw ProgramEnded. Each test then checks what the host recorded: dialogs,
 * shown windows, ended processes and the files on disk.
 */
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string_view>

#include "player/frm_main.h"
#include "session/learner_record.h"
#include "startup/program_windows.h"
#include "support/headless_app.h"

namespace mirvane {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  test::HeadlessApp t{"C:\\Courses\\ABC\\"};
  App& app = t.app;
  // Paths are Windows-style and map under the host's root folder, so C:\e-Learning lives at root +
  // /C/e-Learning on disk.
  HostFileSystem& files = t.host.files();

  void PutFile(const std::string& path, const std::string& bytes) {
    ASSERT_EQ(files.WriteFile(path, bytes), FileStatus::Ok);
  }
};

TEST_F(StartupTest, OnlyACourseCodeGivesTheDefaults) {
  t.WriteSettings("coursecode=ABC");
  Startup(app);
  EXPECT_EQ(app.Language, "en");
  EXPECT_TRUE(app.AudioEnabled);
  EXPECT_FALSE(app.CourseStarted);
  EXPECT_FALSE(app.ScorePending);
  EXPECT_EQ(app.AppFolder, "C:\\Courses\\ABC\\");
  EXPECT_EQ(app.ContentFolder, app.AppFolder);
  EXPECT_EQ(app.CourseCode, "ABC");
  EXPECT_EQ(app.DataFolder, "C:\\e-Learning\\ABC.coursedata\\");
  EXPECT_TRUE(std::filesystem::is_directory(t.host.root() + "/C/e-Learning/ABC.coursedata"));
  EXPECT_EQ(t.FileBytes("C:\\e-Learning\\ABC.coursedata\\mirvane.ini"), "coursecode=ABC");
  EXPECT_EQ(t.host.windows.shown, std::vector<std::string>{"frmLogin"});
  EXPECT_TRUE(app.CurrentUser.empty());
  EXPECT_TRUE(t.host.dialogs.shown.empty());
}

TEST_F(StartupTest, NoCourseCodeShowsE1AndCreatesNothing) {
  t.WriteSettings("language=es\r\ndatapath=D:\\data\\\r\n");
  // Without coursecode only the e1 box appears and the process ends nonzero. Neither the default
  // data folder nor the given D:\data is created.
  EXPECT_THROW(Startup(app), ProgramEnded);
  ASSERT_EQ(t.host.dialogs.shown.size(), 1u);
  EXPECT_EQ(t.host.dialogs.shown[0].text, "e1");
  EXPECT_EQ(t.host.dialogs.shown[0].icon, MessageIcon::None);
  EXPECT_EQ(t.host.dialogs.shown[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(t.host.dialogs.shown[0].title, "Mirvane");
  EXPECT_EQ(t.host.processes.ended.size(), 1u);
  EXPECT_NE(t.host.processes.ended[0], 0);
  EXPECT_TRUE(t.host.windows.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(t.host.root() + "/C/e-Learning"));
  EXPECT_FALSE(std::filesystem::exists(t.host.root() + "/D/data"));
}

// Folder settings are appended as plain text. An absolute contentfolder lands under the program
// folder, and a datapath without its final backslash runs straight into the course code, giving
// D:\dataABC.coursedata\.
TEST_F(StartupTest, FoldersAreJoinedAsWritten) {
  struct Case {
    const char* settings;
    const char* content;
    const char* data;
  } cases[] = {
      {"coursecode=ABC\r\ncontentfolder=course", "C:\\Courses\\ABC\\course\\",
       "C:\\e-Learning\\ABC.coursedata\\"},
      {"coursecode=ABC\r\ncontentfolder=C:\\x", "C:\\Courses\\ABC\\C:\\x\\",
       "C:\\e-Learning\\ABC.coursedata\\"},
      {"coursecode=ABC\r\ndatapath=D:\\data", "C:\\Courses\\ABC\\", "D:\\dataABC.coursedata\\"},
      {"coursecode=ABC\r\ndatapath=D:\\data\\", "C:\\Courses\\ABC\\", "D:\\data\\ABC.coursedata\\"},
  };
  for (const Case& c : cases) {
    // Each case starts a fresh app, so no folder or setting from an earlier case carries over.
    test::HeadlessApp fresh{"C:\\Courses\\ABC\\"};
    fresh.WriteSettings(c.settings);
    Startup(fresh.app);
    EXPECT_EQ(fresh.app.ContentFolder, c.content) << c.settings;
    EXPECT_EQ(fresh.app.DataFolder, c.data) << c.settings;
  }
}

TEST_F(StartupTest, DataPathIsCreatedOneLevelAndReportViewerFilesAreCopied) {
  t.WriteSettings("coursecode=ABC\r\ndatapath=D:\\data\\\r\n");
  PutFile("C:\\Courses\\ABC\\brevant.exe", "viewer");
  PutFile("C:\\Courses\\ABC\\brevant.ini", "viewer settings");
  // Only the last level, ABC.coursedata, is made under the existing D:\data. The viewer's two
  // files from the program folder are copied into D:\data, and the new brevant.ini replaces the
  // older one there.
  files.CreateFolder("D:\\data\\");
  PutFile("D:\\data\\brevant.ini", "old viewer settings");
  Startup(app);
  EXPECT_EQ(t.FileBytes("D:\\data\\brevant.exe"), "viewer");
  EXPECT_EQ(t.FileBytes("D:\\data\\brevant.ini"), "viewer settings");
  EXPECT_TRUE(files.FolderExists("D:\\data\\ABC.coursedata\\"));
  EXPECT_TRUE(files.FileExists("D:\\data\\ABC.coursedata\\mirvane.ini"));
}

// On POSIX the viewer's program carries no ".exe", as the player resolves
// program names; it is placed under its own name and stays a program.
TEST_F(StartupTest, AReportViewerWithoutExeIsPlacedAsAProgram) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows knows a program by its name's extension; files carry no "
                  "permission to run";
#endif
  // The course holds the viewer's program without .exe and with the owner's run permission. The
  // copy keeps both its name and that permission.
  t.WriteSettings("coursecode=ABC\r\ndatapath=D:\\data\\\r\n");
  PutFile("C:\\Courses\\ABC\\brevant", "#!/bin/sh\n");
  std::filesystem::permissions(t.host.HostPath("C:\\Courses\\ABC\\brevant"),
                               std::filesystem::perms::owner_all);
  PutFile("C:\\Courses\\ABC\\brevant.ini", "viewer settings");
  Startup(app);
  EXPECT_EQ(t.FileBytes("D:\\data\\brevant"), "#!/bin/sh\n");
  EXPECT_FALSE(files.FileExists("D:\\data\\brevant.exe"));
  EXPECT_EQ(t.FileBytes("D:\\data\\brevant.ini"), "viewer settings");
  const auto perms = std::filesystem::status(t.host.HostPath("D:\\data\\brevant")).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST_F(StartupTest, DeepDataPathIsNotCreatedAndTheFirstRecordAccessReportsE5) {
  t.WriteSettings("coursecode=ABC\r\ndatapath=D:\\deep\\er\\\r\nshowlogin=false\r\n");
  EXPECT_THROW(Startup(app), ProgramEnded);
  EXPECT_FALSE(files.FolderExists("D:\\deep\\"));
  ASSERT_EQ(t.host.dialogs.shown.size(), 1u);
  EXPECT_TRUE(t.host.dialogs.shown[0].text.starts_with("ERR 5: Cannot create data file: "));
  EXPECT_TRUE(t.host.windows.shown.empty());
}

TEST_F(StartupTest, MissingReportViewerIsSkippedSilently) {
  t.WriteSettings("coursecode=ABC\r\nlanguage=fr\r\nenableaudio=false\r\n");
  // With no viewer files in the program folder, nothing is copied and no message is shown, yet
  // language and enableaudio are still applied.
  Startup(app);
  EXPECT_EQ(app.Language, "fr");
  EXPECT_FALSE(app.AudioEnabled);
  EXPECT_FALSE(files.FileExists("C:\\e-Learning\\brevant.exe"));
  EXPECT_EQ(t.host.windows.shown, std::vector<std::string>{"frmLogin"});
}

TEST_F(StartupTest, FirstWindowFollowsShowloginAndCustomize) {
  struct Case {
    const char* settings;
    const char* window;
  } cases[] = {
      {"coursecode=ABC\r\nshowlogin=False", "frmLogin"},
      {"coursecode=ABC\r\nshowlogin=true\r\ncustomize=varenta", "frmLoginVarenta"},
      {"coursecode=ABC\r\ncustomize=Varenta", "frmLogin"},
      {"coursecode=ABC\r\nshowlogin=false\r\ncustomize=varenta", "frmBackground"},
  };
  // Values must match in exact case: showlogin=False and customize=Varenta do not count, so the
  // plain login stays. frmLoginVarenta comes from showlogin=true with lowercase varenta, and
  // showlogin=false leads to the backdrop.
  for (const Case& c : cases) {
    test::HeadlessApp fresh;
    fresh.WriteSettings(c.settings);
    Startup(fresh.app);
    // The backdrop opens the player over itself while it loads.
    std::vector<std::string> expected{c.window};
    if (expected[0] == "frmBackground") expected.insert(expected.begin(), "frmMain");
    EXPECT_EQ(fresh.host.windows.shown, expected) << c.settings;
  }
}

TEST_F(StartupTest, AnonymousRouteWritesTheAccountOnce) {
  t.WriteSettings("coursecode=ABC\r\nshowlogin=false\r\n");
  Startup(app);
  EXPECT_EQ(app.CurrentUser, kAnonymousUser);
  const std::string record =
      "C:\\e-Learning\\ABC.coursedata\\tracking\\anonymous_iusr_localmachine_x86.tracking";
  std::string first = t.FileBytes(record);
  // The record's bytes are pinned exactly, so any change to how the account is stored fails here.
  EXPECT_EQ(first, "\r101%120%105%115%116%115%^49%\r\n" + std::string("112%119%100%^") +
                       "97%110%111%110%121%109%111%117%115%95%105%117%115%114%95%108%111%99%97%"
                       "108%109%97%99%104%105%110%101%95%120%56%54%\r\n");
  EXPECT_EQ(t.host.windows.shown, (std::vector<std::string>{"frmMain", "frmBackground"}));

  // A later start with the account in place writes nothing: the file keeps
  // its bytes and the time it was last written.
  std::filesystem::last_write_time(t.host.HostPath(record),
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(1));
  // Backdating by an hour makes any rewrite show up as a newer time, even on a file system that
  // stores times coarsely.
  auto written = files.LastModified(record);
  // A second App on the same host acts as a later start, with the program's windows registered on
  // it before Startup.
  App again(t.host.platform());
  RegisterProgramWindows(again);
  Startup(again);
  EXPECT_EQ(again.CurrentUser, kAnonymousUser);
  EXPECT_EQ(t.FileBytes(record), first);
  EXPECT_EQ(files.LastModified(record), written);
}

TEST_F(StartupTest, MissingSettingsFileEndsWithAMessageNamingIt) {
  // The message quotes the settings file's host path, uses the critical icon and ends with
  // kExitNoSettings before any window appears.
  EXPECT_THROW(RunStartup(app), ProgramEnded);
  ASSERT_EQ(t.host.dialogs.shown.size(), 1u);
  const std::string path = t.host.HostPath("C:\\Courses\\ABC\\mirvane.ini");
  EXPECT_NE(t.host.dialogs.shown[0].text.find("\"" + path + "\""), std::string::npos)
      << t.host.dialogs.shown[0].text;
  EXPECT_EQ(t.host.dialogs.shown[0].icon, MessageIcon::Critical);
  EXPECT_EQ(t.host.processes.ended, std::vector<int>{kExitNoSettings});
  EXPECT_TRUE(t.host.windows.shown.empty());
}

// A settings value holding a NUL would end the host's path there: a data
// folder "C:\victim.txt" NUL made closing the course delete victim.txt. Such
// a folder is refused like one that cannot be made (ERR 5 at the first record
// access), and no file anywhere is created, changed or removed.
TEST_F(StartupTest, ASettingHoldingANulReachesNoFile) {
  using namespace std::string_view_literals;
  // The NUL sits in several places: in the data path, before a trailing backslash, in a path
  // naming the course's own settings, and in the course code. The last case leaves the login
  // shown.
  const std::string_view cases[] = {
      "showlogin=false\r\ndatapath=C:\\victim.txt\0\r\n"sv,
      "showlogin=false\r\ndatapath=C:\\victim.txt\0\\\r\n"sv,
      "showlogin=false\r\ndatapath=C:\\Courses\\ABC\\mirvane.ini\0\r\n"sv,
      "showlogin=false\r\ndatapath=C:\\\r\ncoursecode=victim.txt\0\r\n"sv,
      "datapath=C:\\victim.txt\0\r\n"sv,  // through the login
  };
  for (std::string_view extra : cases) {
    test::HeadlessApp fresh{"C:\\Courses\\ABC\\"};
    // The trace shows each case only up to its NUL.
    SCOPED_TRACE(std::string(extra.substr(0, extra.find('\0'))));
    const std::string settings = "coursecode=ABC\r\n" + std::string(extra);
    fresh.WriteSettings(settings);
    ASSERT_EQ(fresh.host.files().WriteFile("C:\\victim.txt", "keep"), FileStatus::Ok);
    // Collects every path under the host root. Equal sets before and after show that nothing was
    // created or removed; the contents of the two named files are checked separately below.
    auto tree = [&] {
      std::set<std::string> entries;
      for (const auto& e : std::filesystem::recursive_directory_iterator(fresh.host.root())) {
        entries.insert(e.path().string());
      }
      return entries;
    };
    const std::set<std::string> before = tree();

    bool ended = false;
    try {
      RunStartup(fresh.app);
      // The login is filled in only when start-up showed it; end_course then closes the course as
      // a learner would.
      if (fresh.app.forms.IsLoaded("frmLogin")) {
        Form& login = *fresh.app.forms.Find("frmLogin");
        login.control("txtId").text = "ana";
        login.control("txtPwd").text = "pw";
        login.Click("cmdOk");
      }
      bool cancel = false;
      fresh.app.forms.Get<FrmMain>("frmMain").BeforeNavigate2(
          "wbContent", "javascript:tracking.end_course()", cancel);
    } catch (const ProgramEnded&) {
      ended = true;
    }
    EXPECT_TRUE(ended);
    // Every case ends with ERR 5 and exit code 1, whether start-up or the login reached the record
    // first.
    EXPECT_EQ(fresh.host.processes.ended, std::vector<int>{1});
    ASSERT_FALSE(fresh.host.dialogs.shown.empty());
    EXPECT_TRUE(fresh.host.dialogs.shown.back().text.starts_with("ERR 5"))
        << fresh.host.dialogs.shown.back().text;
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(fresh.FileBytes("C:\\victim.txt"), "keep");
    EXPECT_EQ(fresh.FileBytes("C:\\Courses\\ABC\\mirvane.ini"), settings);
  }
}

}  // namespace
}  // namespace mirvane
