#include "platform/path_map.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

PathMap TestMap() {
  return PathMap([](char letter) { return std::string("/drives/") + letter; }, "/host");
}

TEST(PathMapTest, MapsWindowsStylePathTexts) {
  struct Case {
    const char* text;
    const char* host;
  } cases[] = {
      {"C:\\e-Learning\\ABC.coursedata\\", "/drives/C/e-Learning/ABC.coursedata/"},
      {"c:\\x\\y.txt", "/drives/C/x/y.txt"},
      {"D:/data\\mixed/seps.ini", "/drives/D/data/mixed/seps.ini"},
      {"C:\\a\\\\b", "/drives/C/a/b"},
      {"C:\\data\\ABC.coursedata\\..\\brevant.exe", "/drives/C/data/brevant.exe"},
      {"C:\\a\\.\\b\\..\\..\\..\\c", "/drives/C/c"},  // ".." stops at the root
      {"C:\\", "/drives/C"},
      {"C:", "/drives/C"},
      {"/opt/course/mirvane.ini", "/host/opt/course/mirvane.ini"},
      {"/opt/course/\\mirvane.ini", "/host/opt/course/mirvane.ini"},
      {"\\Course\\x", "/drives/C/Course/x"},
      {"relative\\x", "/drives/C/relative/x"},
  };
  PathMap map = TestMap();
  for (const Case& c : cases) EXPECT_EQ(map.ToHost(c.text), c.host) << c.text;
}

TEST(PathMapTest, PosixHostPutsDriveCInTheHomeFolder) {
  PathMap map = PosixPathMap("/home/ana");
  EXPECT_EQ(map.ToHost("C:\\e-Learning\\ABC.coursedata\\"), "/home/ana/e-Learning/ABC.coursedata/");
  EXPECT_EQ(map.ToHost("D:\\data\\"), "/mnt/d/data/");
  EXPECT_EQ(map.ToHost("/srv/course\\mirvane.ini"), "/srv/course/mirvane.ini");
}

// A Windows host with its drives elsewhere (the headless platform's): host
// paths joined with "\\", and texts that begin with two separators kept as
// the host's own, "." and ".." resolved below their share or drive.
TEST(PathMapTest, WindowsMapKeepsTheHostsOwnPaths) {
  PathMap map([](char letter) { return std::string("T:\\drives\\") + letter; }, "T:\\drives\\root",
              '\\');
  map.KeepNetworkPaths();
  struct Case {
    const char* text;
    const char* host;
  } cases[] = {
      {"C:\\e-Learning\\ABC.coursedata\\", "T:\\drives\\C\\e-Learning\\ABC.coursedata\\"},
      {"d:/data/x.ini", "T:\\drives\\D\\data\\x.ini"},
      {"/opt/x", "T:\\drives\\root\\opt\\x"},
      {"\\\\?\\Z:\\course\\..\\data\\", "\\\\?\\Z:\\data\\"},
      {"\\\\?\\Z:\\..\\..\\x", "\\\\?\\Z:\\x"},  // ".." stops at the drive
      {"\\\\server\\share\\..\\a/b", "\\\\server\\share\\a\\b"},
      {"\\\\?\\UNC\\server\\share\\..\\a", "\\\\?\\UNC\\server\\share\\a"},
  };
  for (const Case& c : cases) EXPECT_EQ(map.ToHost(c.text), c.host) << c.text;
  // Without KeepNetworkPaths such a text starts at drive C, as on POSIX.
  EXPECT_EQ(TestMap().ToHost("\\\\server\\share\\a"), "/drives/C/server/share/a");
  // A real Windows host: texts as they stand.
  EXPECT_EQ(PathMap::AsIs().ToHost("C:\\a\\..\\b/c"), "C:\\a\\..\\b/c");
}

}  // namespace
}  // namespace mirvane
