#include "platform/host_file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/headless_platform.h"

namespace mirvane {
namespace {

class HostFileSystemTest : public ::testing::Test {
 protected:
  HeadlessPlatform host;
  HostFileSystem& files = host.files();

  void Put(const std::string& path, const std::string& bytes) {
    std::string h = host.HostPath(path);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary) << bytes;
  }
};

TEST_F(HostFileSystemTest, CreateFolderMakesOneLevelOnly) {
  EXPECT_EQ(files.CreateFolder("C:\\a\\b\\"), FileStatus::PathNotFound);
  EXPECT_FALSE(files.FolderExists("C:\\a"));
  EXPECT_EQ(files.CreateFolder("C:\\a\\"), FileStatus::Ok);
  EXPECT_EQ(files.CreateFolder("C:\\a"), FileStatus::AlreadyExists);
  EXPECT_EQ(files.CreateFolder("C:\\a\\b"), FileStatus::Ok);
  EXPECT_TRUE(files.FolderExists("C:\\a\\b\\"));
  EXPECT_FALSE(files.FileExists("C:\\a\\b"));
}

TEST_F(HostFileSystemTest, ReadsFindNamesWithoutRegardToCaseWhenOneMatches) {
  Put("C:\\Course\\Content\\Page.HTM", "page");
  EXPECT_EQ(files.ReadFile("C:\\course\\content\\page.htm").bytes, "page");
  EXPECT_TRUE(files.FileExists("C:\\COURSE\\CONTENT\\PAGE.htm"));
  EXPECT_TRUE(files.FolderExists("c:\\course\\content\\"));

  // Two names that differ only in case: only the exact one is found.
  Put("C:\\Course\\Content\\page.htm", "other");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Content\\Page.HTM").bytes, "page");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Content\\page.htm").bytes, "other");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Content\\PAGE.HTM").status, FileStatus::NotFound);
}

TEST_F(HostFileSystemTest, WritesUseTheExactNameInALenientlyFoundFolder) {
  Put("C:\\Course\\Data\\Notes.txt", "old");
  ASSERT_EQ(files.WriteFile("C:\\course\\data\\notes.TXT", "new"), FileStatus::Ok);
  EXPECT_TRUE(std::filesystem::exists(host.HostPath("C:\\Course\\Data\\notes.TXT")));
  // The other name is untouched; a read of the new exact name finds the new file.
  EXPECT_EQ(files.ReadFile("C:\\Course\\Data\\Notes.txt").bytes, "old");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Data\\notes.TXT").bytes, "new");
}

TEST_F(HostFileSystemTest, ReadTellsAMissingFileFromAMissingFolder) {
  files.CreateFolder("C:\\x");
  EXPECT_EQ(files.ReadFile("C:\\x\\missing.txt").status, FileStatus::NotFound);
  EXPECT_EQ(files.ReadFile("C:\\nofolder\\missing.txt").status, FileStatus::PathNotFound);
  EXPECT_EQ(files.WriteFile("C:\\nofolder\\new.txt", "x"), FileStatus::PathNotFound);
  EXPECT_EQ(files.ReadFile("C:\\x").status, FileStatus::AccessDenied);
}

TEST_F(HostFileSystemTest, CopyReplacesTheTargetAndDeleteRemoves) {
  Put("C:\\src\\a.ini", "one");
  Put("C:\\dst\\a.ini", "previous, longer contents");
  EXPECT_EQ(files.CopyFile("C:\\src\\A.INI", "C:\\dst\\a.ini"), FileStatus::Ok);
  EXPECT_EQ(files.ReadFile("C:\\dst\\a.ini").bytes, "one");
  EXPECT_EQ(files.CopyFile("C:\\src\\none.ini", "C:\\dst\\b.ini"), FileStatus::NotFound);
  EXPECT_FALSE(files.FileExists("C:\\dst\\b.ini"));
  EXPECT_EQ(files.DeleteFile("C:\\dst\\a.ini"), FileStatus::Ok);
  EXPECT_FALSE(files.FileExists("C:\\dst\\a.ini"));
  EXPECT_EQ(files.DeleteFile("C:\\dst\\a.ini"), FileStatus::NotFound);
}

TEST_F(HostFileSystemTest, ListsFilesByWildcard) {
  for (const char* name : {"b.raw", "a.RAW", "c.raw.bak", "d.txt", "raw"}) Put(std::string("C:\\r\\") + name, "x");
  files.CreateFolder("C:\\r\\folder.raw");
  EXPECT_EQ(files.ListFiles("C:\\r\\", "*.raw"), (std::vector<std::string>{"a.RAW", "b.raw"}));
  EXPECT_EQ(files.ListFiles("C:\\r", "?.txt"), (std::vector<std::string>{"d.txt"}));
  EXPECT_TRUE(files.ListFiles("C:\\missing\\", "*").empty());
  EXPECT_TRUE(WildcardMatch("*.tracking", "Ana.TRACKING"));
  EXPECT_TRUE(WildcardMatch("é*", "Éa"));
  EXPECT_FALSE(WildcardMatch("*.raw", "x.raw2"));
}

TEST_F(HostFileSystemTest, LastModifiedIsInWholeSeconds) {
  Put("C:\\t.txt", "x");
  struct timespec times[2] = {{1'700'000'000, 999'000'000}, {1'700'000'123, 600'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, host.HostPath("C:\\t.txt").c_str(), times, 0), 0);
  EXPECT_EQ(files.LastModified("C:\\T.TXT"), 1'700'000'123);
  EXPECT_FALSE(files.LastModified("C:\\none.txt").has_value());
}

std::set<std::string> EntriesUnder(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    names.insert(e.path().string());
  }
  return names;
}

// The host ends a path at a NUL: "victim.txt" NUL "..." would reach
// victim.txt. No operation lets a path text with a control character through,
// whichever operand holds it.
TEST_F(HostFileSystemTest, PathsHoldingControlCharactersNeverReachTheHost) {
  Put("C:\\d\\victim.txt", "keep");
  Put("C:\\d\\other.txt", "other");
  const std::string tails[] = {std::string("\0.tracking", 10), std::string("\0", 1), "\x01",
                               "\t", "\n", "\x7f", "\xc2\x85"};
  const std::set<std::string> before = EntriesUnder(host.root());
  for (const std::string& tail : tails) {
    const std::string bad = "C:\\d\\victim.txt" + tail;
    const std::string bad_folder = "C:\\d" + tail + "\\";
    SCOPED_TRACE("tail of " + std::to_string(tail.size()) + " bytes, first " +
                 std::to_string(static_cast<unsigned char>(tail[0])));
    EXPECT_EQ(files.ReadFile(bad).status, FileStatus::AccessDenied);
    EXPECT_TRUE(files.ReadFile(bad).bytes.empty());
    EXPECT_FALSE(files.FileExists(bad));
    EXPECT_FALSE(files.FolderExists(bad_folder));
    EXPECT_FALSE(files.LastModified(bad).has_value());
    EXPECT_TRUE(files.ListFiles(bad_folder, "*").empty());
    EXPECT_TRUE(files.ListFiles("C:\\d\\", "*" + tail).empty());
    EXPECT_EQ(files.DeleteFile(bad), FileStatus::AccessDenied);
    EXPECT_EQ(files.WriteFile(bad, "new"), FileStatus::AccessDenied);
    EXPECT_EQ(files.CreateFolder(bad), FileStatus::AccessDenied);
    EXPECT_EQ(files.CopyFile("C:\\d\\other.txt", bad), FileStatus::AccessDenied);
    EXPECT_EQ(files.CopyFile(bad, "C:\\d\\copy.txt"), FileStatus::AccessDenied);
    EXPECT_EQ(files.LockFile(bad), FileStatus::AccessDenied);
  }
  EXPECT_EQ(EntriesUnder(host.root()), before);
  EXPECT_EQ(files.ReadFile("C:\\d\\victim.txt").bytes, "keep");
}

std::string ThisHost() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

std::string LockText(const std::string& machine, long pid, std::chrono::milliseconds age) {
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return machine + "\n" + std::to_string(pid) + "\n" + std::to_string((now - age).count()) +
         "\n1\n";
}

// A process id that ran and is gone.
long DeadProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A lock file already in place: whether it is taken over or waited for, by
// what it names and how long it stays unchanged.
TEST_F(HostFileSystemTest, ALockLeftBehindIsTakenOverAndALiveOneWaitedFor) {
  using std::chrono::milliseconds;
  using Timing = HostFileSystem::LockTiming;
  const Timing patient{milliseconds(60'000), milliseconds(300)};  // waits, never judges stale
  const Timing quick{milliseconds(200), milliseconds(3'000)};     // stale within the wait
  const struct {
    const char* what;
    std::string lock;
    Timing timing;
    FileStatus expected;
  } cases[] = {
      {"another machine, unchanged for less than the stale time", LockText("elsewhere", 42, {}), patient,
       FileStatus::Locked},
      {"another machine, unchanged for the stale time", LockText("elsewhere", 42, {}), quick,
       FileStatus::Ok},
      {"this machine, its process runs", LockText(ThisHost(), 1, {}), patient, FileStatus::Locked},
      {"this machine, its process is gone", LockText(ThisHost(), DeadProcess(), {}), patient,
       FileStatus::Ok},
      {"this machine, older than the stale time (its process id used again)",
       LockText(ThisHost(), 1, milliseconds(600'000)), patient, FileStatus::Ok},
      {"naming no holder, within the wait", "", patient, FileStatus::Locked},
      {"naming no holder, unchanged for the stale time", "", quick, FileStatus::Ok},
  };
  const std::string record = "C:\\d\\ana.tracking";
  const std::string lock = host.HostPath(record) + ".lock";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("C:\\d\\ana.tracking.lock", c.lock);
    files.SetLockTiming(c.timing);
    ASSERT_EQ(files.LockFile(record), c.expected);
    if (c.expected == FileStatus::Ok) {
      std::ifstream in(lock);
      std::string machine, pid;
      std::getline(in, machine);
      std::getline(in, pid);
      EXPECT_EQ(machine, ThisHost());
      EXPECT_EQ(pid, std::to_string(::getpid()));
      files.UnlockFile(record);
      EXPECT_FALSE(std::filesystem::exists(lock));
    } else {
      std::ifstream in(lock, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.lock);
      std::filesystem::remove(lock);
    }
    // Nothing is left in the folder: no lock, no lock moved aside.
    EXPECT_TRUE(EntriesUnder(host.HostPath("C:\\d")).empty());
  }
}

TEST_F(HostFileSystemTest, ALockIsHeldByOneAndGivenUpOnlyByItsHolder) {
  files.SetLockTiming({std::chrono::milliseconds(60'000), std::chrono::milliseconds(200)});
  EXPECT_EQ(files.LockFile("C:\\nofolder\\ana.tracking"), FileStatus::PathNotFound);
  files.CreateFolder("C:\\d");
  ASSERT_EQ(files.LockFile("C:\\d\\ana.tracking"), FileStatus::Ok);
  // Held: nobody else gets it, this process's next attempt included.
  EXPECT_EQ(files.LockFile("C:\\d\\ana.tracking"), FileStatus::Locked);
  // Another file has its own lock.
  ASSERT_EQ(files.LockFile("C:\\d\\bea.tracking"), FileStatus::Ok);
  files.UnlockFile("C:\\d\\bea.tracking");

  // Taken over by another writer meanwhile: giving up leaves the new holder's lock.
  const std::string lock = host.HostPath("C:\\d\\ana.tracking") + ".lock";
  const std::string other = LockText("elsewhere", 7, {});
  std::ofstream(lock, std::ios::binary | std::ios::trunc) << other;
  files.UnlockFile("C:\\d\\ana.tracking");
  std::ifstream in(lock, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), other);
}

// A disk that fills up in the middle of a write must leave the old file whole
// and no temporary file behind. The child lowers its file size limit so that
// the write of the new contents really fails part-way.
TEST_F(HostFileSystemTest, FailedWriteLeavesTheOldFileWhole) {
  Put("C:\\d\\record.txt", "old contents");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FileStatus status = files.WriteFile("C:\\d\\record.txt", std::string(100'000, 'n'));
    ::_exit(status == FileStatus::IoError ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report the failure";
  EXPECT_EQ(files.ReadFile("C:\\d\\record.txt").bytes, "old contents");
  std::size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(host.HostPath("C:\\d"))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace mirvane
