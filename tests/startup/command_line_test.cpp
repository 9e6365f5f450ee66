#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "login/frm_login.h"
#include "formats/record_keys.h"
#include "session/learner_record.h"
#include "startup/program_windows.h"
#include "startup/startup.h"
#include "support/headless_app.h"
#include "support/scoped_mount.h"

namespace mirvane {
namespace {

using Action = PlayerCommandLine::Action;

// Every file and folder under a host folder, by its path inside it.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.insert(std::filesystem::relative(entry.path(), folder).string());
  }
  return names;
}

TEST(PlayerCommandLineTest, FindsTheCourseFolder) {
  HeadlessPlatform host;
  FileSystem& files = host.files();
  // A host path of the system the program runs on, and the folder the course
  // folder comes out as (ending in the host's separator).
#if defined(_WIN32)
  const std::string cd = "C:\\media\\cd";
  auto folder = [&](const std::string& name) { return cd + "\\" + name + "\\"; };
#else
  const std::string cd = "/media/cd";
  auto folder = [&](const std::string& name) { return cd + "/" + name + "/"; };
#endif
  const std::string one = folder("Course One");
  std::filesystem::create_directories(host.HostPath(cd + "/Course One"));
  ASSERT_EQ(files.WriteFile(cd + "/Course One/mirvane.ini", "coursecode=ONE\r\n"), FileStatus::Ok);
  ASSERT_EQ(files.WriteFile(cd + "/Course One/qxlaunch.htm", "<html>"), FileStatus::Ok);
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string course_folder;
  };
  const std::vector<Case> cases = {
      {{}, Action::Play, ""},  // the program's own folder
      {{cd + "/Course One"}, Action::Play, one},
      {{cd + "/Course One/"}, Action::Play, one},
      {{cd + "/Course One/mirvane.ini"}, Action::Play, one},
      {{cd + "/Course One/MIRVANE.INI"}, Action::Play, one},
      {{"Course One"}, Action::Play, one},  // from the working folder
      {{"./Course One/../Course One//"}, Action::Play, one},
      {{"../cd/Course One/mirvane.ini"}, Action::Play, one},
      // No course there: start-up tells that its settings file is missing.
      {{cd + "/missing"}, Action::Play, folder("missing")},
      {{"--", "-course"}, Action::Play, folder("-course")},
      {{"--choose"}, Action::Choose, ""},  // the menu entry without a course
      {{"--choose", cd + "/Course One/mirvane.ini"}, Action::Play, one},
      {{"--help"}, Action::Help, ""},
      {{cd + "/Course One", "-h"}, Action::Help, ""},
      {{cd + "/Course One/qxlaunch.htm"}, Action::Refuse, ""},  // a file, not the settings
      {{cd + "/Course One", cd}, Action::Refuse, ""},
      {{"--course=" + cd}, Action::Refuse, ""},
      {{""}, Action::Refuse, ""},
#if defined(_WIN32)
      {{cd + "\\Course One"}, Action::Play, one},  // Windows' own separator
#else
      {{cd + "\\Course One"}, Action::Refuse, ""},  // "\\" is a separator to the player
#endif
      {{cd + "/Course\nOne"}, Action::Refuse, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const PlayerCommandLine command = ReadPlayerCommandLine(c.args, files, cd);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.course_folder, c.course_folder);
    EXPECT_EQ(command.problem.empty(), c.action != Action::Refuse) << command.problem;
  }
  EXPECT_NE(PlayerUsage().find("COURSE-FOLDER/mirvane.ini"), std::string::npos);
}

// The course folder given stands for the program's folder in every rule of
// start-up: settings, content, the data folder's default, the viewer's files
// and the programs the course names; nothing is written into it.
class CourseFolderTest : public ::testing::Test {
 protected:
  static constexpr const char* kCourse = "/media/cd/course/";
  test::HeadlessApp t{kCourse};
  App& app = t.app;

  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(
        std::filesystem::path(t.host.HostPath(kCourse + name)).parent_path());
    ASSERT_EQ(t.host.files().WriteFile(kCourse + name, bytes), FileStatus::Ok);
  }
};

TEST_F(CourseFolderTest, TheCourseFolderStandsForTheProgramsFolder) {
  Put("mirvane.ini", "coursecode=ONE\r\ncontentfolder=content\r\nshowxcourses=true\r\n");
  Put("content/qxlaunch.htm", "<html>");
  Put("content/K1/mirvane.ini", "coursecode=K1\r\n");
  Put("brevant.ini", "shortdate=dd/MM/yyyy\r\n");  // the course's own viewer settings
  const std::set<std::string> before = Tree(t.host.HostPath(kCourse));

  Startup(app);
  EXPECT_EQ(app.AppFolder, kCourse);
  EXPECT_EQ(app.ContentFolder, std::string(kCourse) + "content\\");
  EXPECT_EQ(app.DataFolder, "C:\\e-Learning\\ONE.coursedata\\");
  EXPECT_EQ(t.FileBytes("C:\\e-Learning\\ONE.coursedata\\mirvane.ini"),
            "coursecode=ONE\r\ncontentfolder=content\r\nshowxcourses=true\r\n");
  // The viewer's files the course holds go beside the data folders; the
  // viewer program it does not hold is the installed one.
  EXPECT_EQ(t.FileBytes("C:\\e-Learning\\brevant.ini"), "shortdate=dd/MM/yyyy\r\n");
  EXPECT_FALSE(t.host.files().FileExists("C:\\e-Learning\\brevant"));
  ASSERT_TRUE(app.forms.IsLoaded("frmLogin"));

  // A support course of this course plays in this player, on its folder.
  EXPECT_THROW(app.forms.Find("frmLogin")->Click("lblXCourse1"), ProgramEnded);
  ASSERT_EQ(t.host.processes.started.size(), 1u);
  EXPECT_EQ(t.host.processes.started[0].course_folder, std::string(kCourse) + "content\\K1\\");
  EXPECT_EQ(Tree(t.host.HostPath(kCourse)), before);
}

TEST_F(CourseFolderTest, AFolderWithoutACourseIsToldAndEndsTheProgram) {
  std::filesystem::create_directories(t.host.HostPath(kCourse));
  EXPECT_THROW(RunStartup(app), ProgramEnded);
  ASSERT_EQ(t.host.dialogs.shown.size(), 1u);
  const std::string settings = t.host.HostPath(std::string(kCourse) + "mirvane.ini");
  EXPECT_NE(t.host.dialogs.shown[0].text.find("\"" + settings + "\""), std::string::npos)
      << t.host.dialogs.shown[0].text;
  EXPECT_EQ(t.host.processes.ended, std::vector<int>{kExitNoSettings});
  EXPECT_TRUE(t.host.windows.shown.empty());
  EXPECT_TRUE(Tree(t.host.HostPath(kCourse)).empty());
}

// A course on read-only media: the folder refuses every write, even root's
// (a read-only mount), and the learner logs in and is recorded all the same.
TEST_F(CourseFolderTest, ACourseOnAReadOnlyMountPlays) {
  std::filesystem::create_directories(t.host.HostPath(kCourse));
  test::ScopedTmpfs media(t.host.HostPath(kCourse), 256);
  if (!media.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << media.why();
  Put("mirvane.ini", "coursecode=ONE\r\nlanguage=en\r\n");
  Put("qxlaunch.htm", "<html>");
  ASSERT_TRUE(media.RemountReadOnly());
  const std::set<std::string> before = Tree(t.host.HostPath(kCourse));
  ASSERT_NE(t.host.files().WriteFile(std::string(kCourse) + "probe", "x"), FileStatus::Ok)
      << "the course folder must refuse writes";

  Startup(app);
  Form& login = *app.forms.Find("frmLogin");
  login.control("txtId").text = "ana";
  login.control("txtPwd").text = "secret";
  t.host.dialogs.answers = {MessageAnswer::Yes};
  login.Click("lblOk");
  EXPECT_TRUE(app.forms.IsLoaded("frmBackground"));
  EXPECT_EQ(ReadRecord(app, record_key::kPassword), "secret");
  EXPECT_EQ(ReadRecord(app, record_key::kAccessCount), "0");
  EXPECT_EQ(t.host.dialogs.shown.size(), 1u) << "only the new-account question";
  EXPECT_EQ(Tree(t.host.HostPath(kCourse)), before);
}

}  // namespace
}  // namespace mirvane
