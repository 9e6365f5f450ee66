// Two copies of the program writing one learner's record at once, as two
// learners' players do on a data folder shared over the network: every change
// of each is kept.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless_platform.h"
#include "session/app.h"
#include "session/learner_record.h"
#include "startup/startup.h"

namespace mirvane {
namespace {

// The scenario program built beside this test program.
std::string ScenarioProgram() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "mirvane-scenario")
      .string();
}

// Starts the scenario program on `course` with `scenario`, its transcript
// thrown away; returns its process id.
pid_t StartRunner(const std::string& course, const std::string& scenario) {
  pid_t child = ::fork();
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    const std::string program = ScenarioProgram();
    ::execl(program.c_str(), program.c_str(), course.c_str(), scenario.c_str(), nullptr);
    ::_exit(127);
  }
  return child;
}

TEST(TwoRunnersTest, EveryChangeOfTwoProgramsWritingOneRecordAtOnceIsKept) {
  ASSERT_TRUE(std::filesystem::exists(ScenarioProgram())) << ScenarioProgram();
  std::string folder = std::filesystem::temp_directory_path() / "mirvane-two-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  std::filesystem::create_directory(folder + "/data");
  std::ofstream(folder + "/mirvane.ini", std::ios::binary)
      << "coursecode=DEMO\r\ndatapath=" << folder << "/data/\r\nshowlogin=false\r\n";

  // Each runner begins a screen in 400 learning objects of its own lesson
  // path: 400 status keys each, every one a read, change and write of the
  // one record.
  const int changes = 400;
  for (int path : {1, 2}) {
    std::ofstream scenario(folder + "/runner" + std::to_string(path) + ".txt");
    for (int object = 1; object <= changes; ++object) {
      scenario << "navigate frmMain.wbContent javascript:openlobject(" << path << "," << object
               << ")\n"
               << "navigate frmMain.wbContent javascript:lpoint_begin('0');\n";
    }
  }
  pid_t first = StartRunner(folder, folder + "/runner1.txt");
  pid_t second = StartRunner(folder, folder + "/runner2.txt");
  for (pid_t runner : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(runner, &status, 0), runner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  HeadlessPlatform host("/", true, false);
  App app(host.platform());
  app.DataFolder = folder + "/data/DEMO.coursedata/";
  app.CurrentUser = kAnonymousUser;
  RecordSnapshot record(app);
  int kept = 0;
  for (int path : {1, 2}) {
    for (int object = 1; object <= changes; ++object) {
      if (record.Read("o" + std::to_string(path) + "_" + std::to_string(object)) == "1") ++kept;
    }
  }
  EXPECT_EQ(kept, 2 * changes);
  EXPECT_EQ(record.Read("exists"), "1");
  EXPECT_FALSE(std::filesystem::exists(folder + "/data/DEMO.coursedata/tracking/" +
                                       kAnonymousUser + ".tracking.lock"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mirvane
