// Two copies of the program writing one learner's record at once, as two
// learners' players do on a data folder shared over the network: every change
// of each is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless_platform.h"
#include "session/app.h"
#include "session/learner_record.h"
#include "startup/startup.h"
#include "support/host_files.h"

namespace mirvane {
namespace {

TEST(TwoRunnersTest, EveryChangeOfTwoProgramsWritingOneRecordAtOnceIsKept) {
  const std::string program = test::ProgramBesideTests("mirvane-scenario");
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  const std::string folder = test::NewTempFolder("mirvane-two-");
  std::filesystem::create_directory(folder + "/data");
  const std::string data = HeadlessPlatform::HostFolderText(folder + "/data");
  std::ofstream(folder + "/mirvane.ini", std::ios::binary)
      << "coursecode=DEMO\r\ndatapath=" << data << "\r\nshowlogin=false\r\n";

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
  {
    test::ChildProgram first(program, {folder, folder + "/runner1.txt"});
    test::ChildProgram second(program, {folder, folder + "/runner2.txt"});
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
  }

  HeadlessPlatform host(HeadlessPlatform::HostFolderText(folder), true, false);
  App app(host.platform());
  app.DataFolder = data + "DEMO.coursedata\\";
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
