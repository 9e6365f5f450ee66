// The file system of the host, reached through a PathMap: the POSIX one
// (posix_file_system.cpp) or the Windows one (windows_file_system.cpp), one
// of them built into the program.
//
// Courses are made on Windows, where the case of a name does not matter.
// Windows finds a name in any case by itself. On POSIX, operations that look
// for something that exists (reading, testing, copying from, listing, file
// times) find a name when no entry has its exact case but exactly one entry
// of its folder matches it without regard to case. Writes and new folders use
// the exact name (their folders are looked up the same lenient way).
//
// A path text holding a control character (IsSafePathText) reaches no host
// call: reads find nothing, writes, copies, deletes and locks are refused
// with AccessDenied. On Windows the same holds for a text that is not valid
// UTF-8, for a name the system keeps for a device (CON, NUL, COM1, ..., with
// any extension) and for a name holding ":" (a stream inside a file): such
// names reach no file of their own.
#pragma once

#include <chrono>
#include <string>

#include "platform/file_system.h"
#include "platform/path_map.h"

namespace mirvane {

class HostFileSystem : public FileSystem {
 public:
  HostFileSystem(PathMap map, std::string program_folder);

  std::string ProgramFolder() override;
  std::string DisplayPath(std::string_view path) override;
  bool FileExists(std::string_view path) override;
  bool FolderExists(std::string_view path) override;
  FileStatus CreateFolder(std::string_view path) override;
  FileStatus CopyFile(std::string_view from, std::string_view to) override;
  FileStatus DeleteFile(std::string_view path) override;
  std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) override;
  std::vector<std::string> ListFolders(std::string_view folder, std::string_view pattern) override;
  std::optional<std::int64_t> LastModified(std::string_view path) override;
  FileRead ReadFile(std::string_view path) override;
  FileStatus WriteFile(std::string_view path, std::string_view bytes) override;
  bool LiesWithin(std::string_view folder, std::string_view path) override;
  FileStatus LockFile(std::string_view path) override;
  void UnlockFile(std::string_view path) override;

  // How long a writer waits for a lock and when a lock counts as left behind.
  // A lock is held for one read and rewrite of a small file (milliseconds),
  // so one that has not changed for `stale_after` is taken over: its holder
  // died on another machine, or hangs. A lock of this machine whose holder
  // is no longer running is taken over at once.
  struct LockTiming {
    std::chrono::milliseconds stale_after{4000};
    std::chrono::milliseconds give_up_after{6000};
  };
  void SetLockTiming(LockTiming timing) { lock_timing_ = timing; }

  // The host path a path text reaches, after the lenient lookup of existing
  // names (on Windows: the mapped text itself).
  std::string ResolveExisting(std::string_view path) const;
  // The host path for creating or writing: folders looked up leniently, the
  // last name exact.
  std::string ResolveForWrite(std::string_view path) const;

 private:
  PathMap map_;
  std::string program_folder_;
  LockTiming lock_timing_;
  // What this process wrote into each lock it holds, by host path, so that
  // giving one up never removes a lock that another writer took over.
  std::vector<std::pair<std::string, std::string>> held_locks_;
  unsigned lock_serial_ = 0;
};

// The machine as this host's locks name it. Windows names itself with a
// mark of its own: a POSIX system on the same machine (a Linux subsystem,
// wine) numbers its processes differently, so neither may judge the other's
// lock by its process number.
std::string ThisMachineName();

// True when `name` matches wildcard `pattern` ("*" any run, "?" one character),
// without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace mirvane
