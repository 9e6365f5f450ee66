#include "platform/host_file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/headless_platform.h"
#include "support/host_files.h"

#if defined(_WIN32)
#include <winioctl.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mirvane {
namespace {

// The file system of the host this program was built for, on the headless
// platform's drives: the POSIX one, or the Windows one under Windows (or wine).
class HostFileSystemTest : public ::testing::Test {
 protected:
  HeadlessPlatform host;
  HostFileSystem& files = host.files();

  void Put(const std::string& path, const std::string& bytes) {
    std::string h = host.HostPath(path);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& path) {
    std::ifstream in(host.HostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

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
}

TEST_F(HostFileSystemTest, OfTwoNamesThatDifferOnlyInCaseTheExactOneIsFound) {
  if (kWindows) GTEST_SKIP() << "a Windows folder cannot hold two names that differ only in case";
  Put("C:\\Course\\Content\\Page.HTM", "page");
  Put("C:\\Course\\Content\\page.htm", "other");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Content\\Page.HTM").bytes, "page");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Content\\page.htm").bytes, "other");
  EXPECT_EQ(files.ReadFile("C:\\Course\\Content\\PAGE.HTM").status, FileStatus::NotFound);
}

TEST_F(HostFileSystemTest, WritesUseTheExactNameInALenientlyFoundFolder) {
  Put("C:\\Course\\Data\\Notes.txt", "old");
  ASSERT_EQ(files.WriteFile("C:\\course\\data\\notes.TXT", "new"), FileStatus::Ok);
  EXPECT_EQ(files.ReadFile("C:\\Course\\Data\\notes.TXT").bytes, "new");
  if (kWindows) {
    // One file whatever the case of its name: the write replaced it.
    EXPECT_EQ(files.ReadFile("C:\\Course\\Data\\Notes.txt").bytes, "new");
    EXPECT_EQ(files.ListFiles("C:\\Course\\Data\\", "*").size(), 1u);
  } else {
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("C:\\Course\\Data\\notes.TXT")));
    // The other name is untouched.
    EXPECT_EQ(files.ReadFile("C:\\Course\\Data\\Notes.txt").bytes, "old");
  }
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
  // "e.rawdata" also has the short name E~1.RAW on Windows, which the
  // system's own patterns would match.
  for (const char* name : {"b.raw", "a.RAW", "c.raw.bak", "d.txt", "raw", "e.rawdata"}) Put(std::string("C:\\r\\") + name, "x");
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
  ASSERT_TRUE(test::SetModifiedTime(host.HostPath("C:\\t.txt"), 1'700'000'123, 600'000'000));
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

std::string LockText(const std::string& machine, long pid, std::chrono::milliseconds age) {
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return machine + "\n" + std::to_string(pid) + "\n" + std::to_string((now - age).count()) +
         "\n1\n";
}

// A lock file already in place: whether it is taken over or waited for, by
// what it names and how long it stays unchanged.
TEST_F(HostFileSystemTest, ALockLeftBehindIsTakenOverAndALiveOneWaitedFor) {
  using std::chrono::milliseconds;
  using Timing = HostFileSystem::LockTiming;
  const Timing patient{milliseconds(60'000), milliseconds(300)};  // waits, never judges stale
  const Timing quick{milliseconds(200), milliseconds(3'000)};     // stale within the wait
  const test::RunningProcess running;
  const std::string me = ThisMachineName();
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
      {"this machine, its process runs", LockText(me, running.id(), {}), patient, FileStatus::Locked},
      {"this machine, its process is gone", LockText(me, test::DeadProcessId(), {}), patient,
       FileStatus::Ok},
      {"this machine, older than the stale time (its process id used again)",
       LockText(me, running.id(), milliseconds(600'000)), patient, FileStatus::Ok},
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
      std::istringstream in(HostBytes("C:\\d\\ana.tracking.lock"));
      std::string machine, pid;
      std::getline(in, machine);
      std::getline(in, pid);
      EXPECT_EQ(machine, me);
      EXPECT_EQ(pid, std::to_string(test::ThisProcessId()));
      files.UnlockFile(record);
      EXPECT_FALSE(std::filesystem::exists(lock));
    } else {
      EXPECT_EQ(HostBytes("C:\\d\\ana.tracking.lock"), c.lock);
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

std::size_t EntriesIn(const std::string& folder) {
  std::size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++entries;
  }
  return entries;
}

// A disk that fills up in the middle of a write must leave the old file whole
// and no temporary file behind. The child lowers its file size limit so that
// the write of the new contents really fails part-way.
TEST_F(HostFileSystemTest, FailedWriteLeavesTheOldFileWhole) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no file size limit of a process to make a write fail part-way; "
                  "AReplaceThatCannotHappenLeavesTheOldFileWhole covers a failed write there";
#else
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
  EXPECT_EQ(EntriesIn(host.HostPath("C:\\d")), 1u) << "a temporary file was left behind";
#endif
}

#if defined(_WIN32)
// Another program holding the file open: a reader of the record (another copy
// of this program shares everything) or any other program.
HANDLE OpenForReading(const std::string& host_path, DWORD share) {
  return ::CreateFileW(WideFromUtf8(host_path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       0, nullptr);
}
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
#endif

// Windows renames nothing over a file that is held open, not even for a
// reader that shares its deletion. A reader holds the record for one read:
// the write waits for it and then replaces the file.
TEST_F(HostFileSystemTest, AFileHeldOpenForAMomentIsReplacedOnceItIsLetGo) {
  Put("C:\\d\\record.txt", "old");
#if defined(_WIN32)
  for (DWORD share : {kShareAll, DWORD{FILE_SHARE_READ}}) {
    HANDLE reader = OpenForReading(host.HostPath("C:\\d\\record.txt"), share);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread closer([reader] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::CloseHandle(reader);
    });
    EXPECT_EQ(files.WriteFile("C:\\d\\record.txt", "new " + std::to_string(share)), FileStatus::Ok);
    closer.join();
    EXPECT_EQ(files.ReadFile("C:\\d\\record.txt").bytes, "new " + std::to_string(share));
  }
#else
  // A POSIX host replaces it at once.
  std::ifstream reader(host.HostPath("C:\\d\\record.txt"), std::ios::binary);
  EXPECT_EQ(files.WriteFile("C:\\d\\record.txt", "new"), FileStatus::Ok);
  EXPECT_EQ(files.ReadFile("C:\\d\\record.txt").bytes, "new");
#endif
}

// Held open for longer than a write waits: the write fails and leaves the
// old file whole and nothing beside it.
TEST_F(HostFileSystemTest, AReplaceThatCannotHappenLeavesTheOldFileWhole) {
#if !defined(_WIN32)
  GTEST_SKIP() << "a POSIX host replaces a file whoever holds it open";
#else
  Put("C:\\d\\record.txt", "old contents");
  {
    WindowsHandle held(OpenForReading(host.HostPath("C:\\d\\record.txt"), kShareAll));
    ASSERT_TRUE(held.valid());
    EXPECT_EQ(files.WriteFile("C:\\d\\record.txt", "new contents"), FileStatus::AccessDenied);
  }
  EXPECT_EQ(files.ReadFile("C:\\d\\record.txt").bytes, "old contents");
  EXPECT_EQ(EntriesIn(host.HostPath("C:\\d")), 1u) << "a temporary file was left behind";
#endif
}

// Names Windows keeps for devices reach a device, not a file: reading CON
// waits for the keyboard, writing NUL.txt loses the data; "keep.txt:hidden"
// is a stream inside keep.txt that no listing shows. Every operation refuses
// them, whatever their case, extension or folder.
TEST_F(HostFileSystemTest, NamesThatReachNoFileNeverReachTheSystem) {
  if (!kWindows) GTEST_SKIP() << "a POSIX host keeps no file names for devices";
  files.CreateFolder("C:\\d");
  Put("C:\\d\\keep.txt", "keep");
  const std::set<std::string> before = EntriesUnder(host.root());
  for (const char* name : {"CON", "nul.txt", "Aux.tracking", "com1", "LPT9.log", "prn.", "conin$",
                           "keep.txt:hidden"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("C:\\d\\") + name;
    EXPECT_EQ(files.ReadFile(path).status, FileStatus::AccessDenied);
    EXPECT_FALSE(files.FileExists(path));
    EXPECT_EQ(files.WriteFile(path, "lost"), FileStatus::AccessDenied);
    EXPECT_EQ(files.CopyFile("C:\\d\\keep.txt", path), FileStatus::AccessDenied);
    EXPECT_EQ(files.LockFile(path), FileStatus::AccessDenied);
    EXPECT_EQ(files.CreateFolder(path), FileStatus::AccessDenied);
    EXPECT_EQ(files.ReadFile(path + "\\x.txt").status, FileStatus::AccessDenied);
  }
  // Names that only begin like one are ordinary.
  for (const char* name : {"console.txt", "com10", "nul_1.txt", "lpt"}) {
    EXPECT_EQ(files.WriteFile(std::string("C:\\d\\") + name, "x"), FileStatus::Ok) << name;
  }
  EXPECT_EQ(EntriesUnder(host.root()).size(), before.size() + 4);
}

#if defined(_WIN32)
// A junction (a folder that leads to another one), made as "mklink /j" makes it.
DWORD MakeJunction(const std::string& link, const std::string& target) {
  if (!::CreateDirectoryW(WideFromUtf8(link).c_str(), nullptr)) return ::GetLastError();
  WindowsHandle h(::CreateFileW(WideFromUtf8(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h.valid()) return ::GetLastError();
  const std::wstring substitute = L"\\??\\" + WideFromUtf8(target);
  const std::wstring print = WideFromUtf8(target);
  const std::size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  std::string buffer(16 + names, '\0');
  auto put16 = [&](std::size_t at, std::size_t v) {
    buffer[at] = static_cast<char>(v & 0xFF);
    buffer[at + 1] = static_cast<char>(v >> 8);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, 4);
  put16(4, 8 + names);                                      // data length
  put16(8, 0);                                              // substitute name: offset
  put16(10, substitute.size() * sizeof(wchar_t));           // and length
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));     // print name: offset
  put16(14, print.size() * sizeof(wchar_t));                // and length
  std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
              (print.size() + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  if (!::DeviceIoControl(h.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                         static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr)) {
    DWORD error = ::GetLastError();
    h.Close();
    ::RemoveDirectoryW(WideFromUtf8(link).c_str());
    return error;
  }
  return 0;
}
#endif

// What a folder serves must lie in it, with every link on the way followed:
// a symbolic link on POSIX, a junction on Windows.
TEST_F(HostFileSystemTest, AFileLiesWithinAFolderOnlyWhereItReallyIs) {
  Put("C:\\site\\page.htm", "in");
  Put("C:\\site2\\page.htm", "beside");
  Put("C:\\secret\\data.txt", "out");
  EXPECT_TRUE(files.LiesWithin("C:\\site\\", "C:\\site\\page.htm"));
  EXPECT_TRUE(files.LiesWithin("C:\\Site", "c:\\SITE\\Page.htm"));
  EXPECT_FALSE(files.LiesWithin("C:\\site\\", "C:\\site\\..\\secret\\data.txt"));
  EXPECT_FALSE(files.LiesWithin("C:\\site", "C:\\site2\\page.htm"));
  EXPECT_FALSE(files.LiesWithin("C:\\site\\", "C:\\site\\missing.htm"));
  EXPECT_FALSE(files.LiesWithin("C:\\site\\", "C:\\site\\"));

  const std::string link = host.HostPath("C:\\site\\link");
  const std::string target = host.HostPath("C:\\secret");
#if defined(_WIN32)
  if (DWORD error = MakeJunction(link, target); error != 0) {
    GTEST_SKIP() << "this system makes no junctions (error " << error
                 << "; wine keeps no reparse points)";
  }
#else
  std::filesystem::create_directory_symlink(target, link);
#endif
  EXPECT_EQ(files.ReadFile("C:\\site\\link\\data.txt").bytes, "out");
  EXPECT_FALSE(files.LiesWithin("C:\\site\\", "C:\\site\\link\\data.txt"));
  EXPECT_TRUE(files.LiesWithin("C:\\secret\\", "C:\\site\\link\\data.txt"));
}

}  // namespace
}  // namespace mirvane
