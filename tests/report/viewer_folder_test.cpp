#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "report/report_command.h"
#include "startup/startup.h"

#include "support/host_files.h"

namespace mirvane::report {
namespace {

// The viewer reports the folder it lies in, where start-up placed it beside
// the data folders; the installed one lies in the system's program folder and
// stands where start-up places the viewer for a course without a data path.
TEST(ViewerFolderTest, TheInstalledViewerStandsInTheDefaultDataPath) {
  const std::string root = test::NewTempFolder("mirvane-viewer-");
  std::filesystem::create_directories(root + "/usr/bin");
  std::filesystem::create_directories(root + "/usr/share/mirvane");
  std::filesystem::create_directories(root + "/e-Learning");
  EXPECT_EQ(ViewerFolder(root + "/usr/bin/"), kDefaultDataPath);
  EXPECT_EQ(ViewerFolder(root + "/e-Learning/"), root + "/e-Learning/");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace mirvane::report
