#include "platform/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/host_files.h"

namespace mirvane {
namespace {

// Installed means: the program lies in <prefix>/bin/ beside
// <prefix>/share/mirvane/, as the package puts it. Anywhere else (a build
// folder, a course installation) the program keeps what it brings beside
// itself.
TEST(InstallationTest, AProgramInBinBesideShareMirvaneIsInstalled) {
  const std::string root = test::NewTempFolder("mirvane-install-");
  std::filesystem::create_directories(root + "/usr/bin");
  std::filesystem::create_directories(root + "/usr/share/mirvane");
  std::filesystem::create_directories(root + "/opt/bin");  // no share/mirvane beside it
  std::filesystem::create_directories(root + "/course/share/mirvane");  // not a "bin"
  struct Case {
    std::string program_folder;
    std::string data_folder;
  };
  const Case cases[] = {
      {root + "/usr/bin/", root + "/usr/share/mirvane/"},
      {root + "/usr/bin", root + "/usr/share/mirvane/"},
      {root + "/opt/bin/", ""},
      {root + "/course/", ""},
      {"/", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program_folder);
    EXPECT_EQ(InstalledDataFolder(c.program_folder), c.data_folder);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace mirvane
