/*
 * Implements HostFileSystem on POSIX: each public call rejects unsafe path texts, maps the text
 * with the PathMap, resolves names case-leniently (ResolveExisting for lookups, ResolveForWrite
 * for creation), makes the system call and turns errno into a FileStatus. Writes go to a hidden
 * temporary file of this process that is synced and renamed over the target. Locks are separate
 * ".lock" files created exclusively, judged by a LockWatch while waiting, and remembered in
 * held_locks_ so that UnlockFile removes only a lock whose text this process wrote.
 */
#include "platform/host_file_system.h"

#include <dirent.h>
#include <sys/types.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <optional>
#include <cerrno>
#include <csignal>
#include <random>
#include <thread>
#include <utility>

#include "platform/lock_holder.h"
#include "platform/text.h"

namespace mirvane {

namespace {

// Trailing slashes are dropped first, so "/a/b/" gives "/a"; a text with no slash gives "." and a
// name directly under the root gives "/".
std::string ParentOf(const std::string& host) {
  std::string p = host;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// Trailing slashes are dropped first, so "/a/b/" gives "b".
std::string NameOf(const std::string& host) {
  std::string p = host;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool IsDir(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a link whose target is gone still counts as existing and is not
// swapped for a case match.
bool Exists(const std::string& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0;
}

// The one entry of `folder` whose name equals `name` without regard to case,
// or the empty text when there is none or more than one.
std::string FindWithoutCase(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {};
  std::string wanted = LCase(name);
  std::string found;
  int matches = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (LCase(candidate) == wanted) {
      found = candidate;
      ++matches;
    }
  }
  ::closedir(dir);
  // Every entry is read, so two names differing only by case (a.txt, A.TXT) make the lookup fail
  // instead of picking one.
  return matches == 1 ? found : std::string();
}

// Walks the components of an absolute host path, replacing each missing one by
// its only case-insensitive match. `last_exact` keeps the final name as given.
std::string ResolveLeniently(const std::string& host, bool last_exact) {
  // A relative text is returned unchanged; the lookup only walks from the root.
  if (host.empty() || host[0] != '/') return host;
  bool trailing = host.size() > 1 && host.back() == '/';
  std::vector<std::string> parts;
  std::size_t i = 1;
  // The loop runs up to the size itself so the last part, with no slash after it, is taken; empty
  // parts from repeated slashes are skipped, e.g. "/home//u/x" gives home, u, x.
  while (i <= host.size()) {
    std::size_t next = host.find('/', i);
    if (next == std::string::npos) next = host.size();
    if (next > i) parts.push_back(host.substr(i, next - i));
    i = next + 1;
  }
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string folder = out.empty() ? "/" : out;
    std::string candidate = out + "/" + parts[k];
    bool is_last = k + 1 == parts.size();
    // An exact name that exists is kept even when other case variants exist; with last_exact the
    // final name is never replaced, so a write creates it as given.
    if (!Exists(candidate) && !(is_last && last_exact)) {
      std::string match = FindWithoutCase(folder, parts[k]);
      // Without a single match the name stays as given, so the later system call reports the usual
      // NotFound or PathNotFound.
      if (!match.empty()) candidate = out + "/" + match;
    }
    out = candidate;
  }
  // A text of slashes only yields no parts and resolves to the root.
  if (out.empty()) out = "/";
  if (trailing && out.back() != '/') out += '/';
  return out;
}

// What a failed open or create means for the program: a missing file in an
// existing folder is NotFound, a missing folder on the way PathNotFound.
FileStatus StatusFromErrno(int err, const std::string& host) {
  switch (err) {
    case ENOENT:
      return IsDir(ParentOf(host)) ? FileStatus::NotFound : FileStatus::PathNotFound;
    case ENOTDIR:
      return FileStatus::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    // Opening a folder for writing fails with EISDIR, which counts as AccessDenied.
    case EISDIR:
    case ENAMETOOLONG:
      return FileStatus::AccessDenied;
    case EEXIST:
      return FileStatus::AlreadyExists;
    default:
      return FileStatus::IoError;
  }
}

// write may take fewer bytes than asked, so it loops until all are written; an interrupted write
// is retried, any other error gives false with errno left set.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole content of a host file; nothing when it cannot be read.
std::optional<std::string> ReadHostFile(const std::string& host) {
  // When open fails, errno is left from open, so the caller can tell a lock that vanished (ENOENT)
  // apart.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      if (n < 0) return std::nullopt;
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  // Signal 0 only tests for the process: success or EPERM (it exists under another user) both mean
  // it runs; a pid of zero or below is refused, since kill would address a process group.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string ThisMachineName() {
  char name[256] = {};
  // One byte is held back so the name stays terminated even if gethostname truncates it.
  if (::gethostname(name, sizeof name - 1) != 0) return "unknown";
  return name;
}

HostFileSystem::HostFileSystem(PathMap map, std::string program_folder)
    : map_(std::move(map)), program_folder_(std::move(program_folder)) {}

std::string HostFileSystem::ResolveExisting(std::string_view path) const {
  return ResolveLeniently(map_.ToHost(path), false);
}

std::string HostFileSystem::ResolveForWrite(std::string_view path) const {
  return ResolveLeniently(map_.ToHost(path), true);
}

std::string HostFileSystem::ProgramFolder() { return program_folder_; }

// Mapped without the lenient lookup or the text check, so it shows the path as mapped, not as
// found.
std::string HostFileSystem::DisplayPath(std::string_view path) { return map_.ToHost(path); }

bool HostFileSystem::FileExists(std::string_view path) {
  if (!IsSafePathText(path)) return false;
  struct stat st {};
  // stat follows links; anything that exists and is not a folder counts as a file.
  return ::stat(ResolveExisting(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostFileSystem::FolderExists(std::string_view path) {
  return IsSafePathText(path) && IsDir(ResolveExisting(path));
}

FileStatus HostFileSystem::CreateFolder(std::string_view path) {
  if (!IsSafePathText(path)) return FileStatus::AccessDenied;
  std::string host = ResolveForWrite(path);
  // mkdir makes only the last folder: a missing parent gives PathNotFound, an existing entry
  // AlreadyExists; 0777 is narrowed by the process umask.
  if (::mkdir(host.c_str(), 0777) == 0) return FileStatus::Ok;
  return StatusFromErrno(errno, host);
}

FileStatus HostFileSystem::CopyFile(std::string_view from, std::string_view to) {
  if (!IsSafePathText(from) || !IsSafePathText(to)) return FileStatus::AccessDenied;
  // The whole source is read into memory and written through WriteFile, so the target is replaced
  // by the same temporary-file rename.
  FileRead source = ReadFile(from);
  if (source.status != FileStatus::Ok) return source.status;
  FileStatus written = WriteFile(to, source.bytes);
  // A copied program (the report viewer start-up places) must stay one.
  struct stat st {};
  // The mode is copied, limited to permission bits, only when the source has some execute bit; a
  // failed chmod is ignored and the copy still counts as Ok.
  if (written == FileStatus::Ok && ::stat(ResolveExisting(from).c_str(), &st) == 0 &&
      (st.st_mode & 0111) != 0) {
    ::chmod(ResolveExisting(to).c_str(), st.st_mode & 0777);
  }
  return written;
}

FileStatus HostFileSystem::DeleteFile(std::string_view path) {
  if (!IsSafePathText(path)) return FileStatus::AccessDenied;
  std::string host = ResolveExisting(path);
  if (IsDir(host)) return FileStatus::AccessDenied;
  if (::unlink(host.c_str()) == 0) return FileStatus::Ok;
  return StatusFromErrno(errno, host);
}

namespace {

// Names in `folder` that match `pattern`, of the entries whose kind (from
// stat, links followed) `wanted` accepts.
std::vector<std::string> ListEntries(const std::string& host, std::string_view pattern,
                                     bool (*wanted)(mode_t)) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Each entry is stat'ed by its full path so links are followed; broken links and entries
    // removed meanwhile are skipped.
    if (::stat((host + "/" + name).c_str(), &st) != 0 || !wanted(st.st_mode)) continue;
    // The pattern ignores case, so "*.TXT" also lists "a.txt".
    if (WildcardMatch(pattern, name)) names.push_back(name);
  }
  ::closedir(dir);
  // readdir gives no set order; sorting by byte value makes listings repeatable, with upper case
  // before lower case.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> HostFileSystem::ListFiles(std::string_view folder,
                                                   std::string_view pattern) {
  if (!IsSafePathText(folder) || !IsSafePathText(pattern)) return {};
  // The folder is resolved leniently, but the names returned are the entries' own, in their real
  // case.
  return ListEntries(ResolveExisting(folder), pattern, [](mode_t m) { return S_ISREG(m); });
}

std::vector<std::string> HostFileSystem::ListFolders(std::string_view folder,
                                                     std::string_view pattern) {
  if (!IsSafePathText(folder) || !IsSafePathText(pattern)) return {};
  return ListEntries(ResolveExisting(folder), pattern, [](mode_t m) { return S_ISDIR(m); });
}

std::optional<std::int64_t> HostFileSystem::LastModified(std::string_view path) {
  if (!IsSafePathText(path)) return std::nullopt;
  struct stat st {};
  if (::stat(ResolveExisting(path).c_str(), &st) != 0) return std::nullopt;
  // Whole seconds since 1970; any finer part of the time is dropped.
  return static_cast<std::int64_t>(st.st_mtime);
}

FileRead HostFileSystem::ReadFile(std::string_view path) {
  if (!IsSafePathText(path)) return {FileStatus::AccessDenied, {}};
  std::string host = ResolveExisting(path);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {StatusFromErrno(errno, host), {}};
  FileRead result;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Opening a folder read-only succeeds on POSIX, so a folder is only noticed when read fails
      // with EISDIR; bytes read before any error are dropped.
      result.status = errno == EISDIR ? FileStatus::AccessDenied : FileStatus::IoError;
      result.bytes.clear();
      break;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return result;
}

FileStatus HostFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
  if (!IsSafePathText(path)) return FileStatus::AccessDenied;
  std::string host = ResolveForWrite(path);
  // A text ending in a separator names a folder, not a file to write.
  if (host.empty() || host.back() == '/') return FileStatus::AccessDenied;
  std::string folder = ParentOf(host);
  if (!IsDir(folder)) return FileStatus::PathNotFound;
  // Checked before any temporary file is made, so nothing is written for a target that rename
  // could not replace.
  if (IsDir(host)) return FileStatus::AccessDenied;

  // A hidden name of this process, so that two running copies never share one
  // and no listing by the program's wildcards ever shows it.
  std::string temp = folder + "/." + NameOf(host) + "." + std::to_string(::getpid()) + ".tmp";
  // O_TRUNC empties a leftover temporary of an earlier process with the same id; example:
  // "/d/Rec.dat" in process 42 uses "/d/.Rec.dat.42.tmp".
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return StatusFromErrno(errno, temp);
  // fsync makes the bytes durable before the rename shows them, so after a crash the target holds
  // either the old or the new content.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // errno is saved at once because close may change it; a close failure counts only when writing
  // had succeeded.
  int write_errno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    write_errno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return write_errno == EACCES || write_errno == EROFS ? FileStatus::AccessDenied
                                                         : FileStatus::IoError;
  }
  // rename replaces the target in one step, so readers see the whole old or the whole new file.
  if (::rename(temp.c_str(), host.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return StatusFromErrno(err, host);
  }
  // Make the rename itself durable.
  int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or sync the folder is ignored: the file is already in place.
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return FileStatus::Ok;
}

bool HostFileSystem::LiesWithin(std::string_view folder, std::string_view path) {
  // realpath resolves links, "." and "..", so a link inside the folder that points outside it is
  // not within; it yields empty for a path that does not exist.
  auto real = [](const std::string& host) -> std::string {
    char* resolved = ::realpath(host.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string out = resolved;
    std::free(resolved);
    return out;
  };
  if (!IsSafePathText(folder) || !IsSafePathText(path)) return false;
  std::string base = real(ResolveExisting(folder));
  std::string file = real(ResolveExisting(path));
  if (base.empty() || file.empty() || IsDir(file)) return false;
  // The trailing slash keeps "/data/ab/x" from counting as within "/data/a".
  if (base.back() != '/') base += '/';
  return file.starts_with(base);
}

FileStatus HostFileSystem::LockFile(std::string_view path) {
  if (!IsSafePathText(path)) return FileStatus::AccessDenied;
  std::string target = ResolveForWrite(path);
  if (target.empty() || target.back() == '/') return FileStatus::AccessDenied;
  // The lock sits beside the target, e.g. "/d/Rec.dat" is locked by "/d/Rec.dat.lock".
  const std::string lock = target + ".lock";
  const std::string folder = ParentOf(lock);
  if (!IsDir(folder)) return FileStatus::PathNotFound;

  const std::string me = ThisMachineName();
  const long my_pid = static_cast<long>(::getpid());
  // The serial makes each lock text of this process distinct, so held_locks_ and the held_here
  // test can tell its locks apart even within one millisecond.
  const std::string mine = LockHolderText({me, my_pid, UnixMilliseconds()}, ++lock_serial_);
  // Seeded from pid and time so processes waiting on the same lock sleep for different lengths.
  std::minstd_rand jitter(static_cast<unsigned>(my_pid) ^ static_cast<unsigned>(UnixMilliseconds()));

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  LockWatch other(me, my_pid, lock_timing_.stale_after);  // another writer's lock
  for (;;) {
    // O_EXCL makes creation fail with EEXIST while a lock exists, so only one writer can create
    // it.
    int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      bool ok = WriteAll(fd, mine);
      int err = errno;
      if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
      }
      if (!ok) {
        // A lock that names no holder would stall every writer for seconds.
        ::unlink(lock.c_str());
        return err == EACCES || err == EROFS ? FileStatus::AccessDenied : FileStatus::IoError;
      }
      // The exact text is kept so UnlockFile and later held_here tests compare against it.
      held_locks_.emplace_back(lock, mine);
      return FileStatus::Ok;
    }
    int err = errno;
    if (err == EINTR) continue;
    // Any other error (missing folder, no permission) ends the attempt at once.
    if (err != EEXIST) return StatusFromErrno(err, lock);

    std::optional<std::string> current = ReadHostFile(lock);
    if (!current) {
      if (errno == ENOENT) continue;  // given up just now: try again at once
      // An unreadable lock is judged as empty text, which names no holder, so only the
      // unchanged-for timer can count it left behind.
      current = std::string();
    }
    const Clock::time_point now = Clock::now();
    // A lock whose text this process wrote is never taken over by the process rules, only by the
    // timer.
    const bool held_here = std::any_of(held_locks_.begin(), held_locks_.end(),
                                       [&](const auto& held) { return held.second == *current; });
    if (other.LeftBehind(*current, now, held_here, ProcessRuns)) {
      // Moved aside under a name of this process first, so that of two
      // writers taking over the same lock only one removes it; a lock that
      // turns out to be a new one (taken between the read and the move) is
      // put back.
      const std::string aside = folder + "/." + NameOf(lock) + "." + std::to_string(my_pid) + ".tmp";
      if (::rename(lock.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT) continue;
        return StatusFromErrno(errno, lock);
      }
      std::optional<std::string> moved = ReadHostFile(aside);
      // A moved text that differs from the one judged is a lock taken in between; link puts it
      // back only when no lock exists now, since link fails on an existing name.
      if (moved && *moved != other.seen()) {
        if (::link(aside.c_str(), lock.c_str()) != 0) {
          // Someone made a new lock meanwhile; the moved one is dropped.
        }
      }
      ::unlink(aside.c_str());
      // The watch is reset so a newly created lock starts a fresh timer.
      other.Forget();
      continue;
    }
    // The deadline is checked after the take-over test, so a lock judged left behind is still
    // taken over at the last attempt.
    if (now - start >= lock_timing_.give_up_after) return FileStatus::Locked;
    // Sleeps 0.5 to 3 ms; the random spread keeps waiting writers from retrying in step.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 2500));
  }
}

void HostFileSystem::UnlockFile(std::string_view path) {
  if (!IsSafePathText(path)) return;
  // Resolved the same way as in LockFile, so it matches the held_locks_ key while the folders stay
  // the same.
  const std::string lock = ResolveForWrite(path) + ".lock";
  auto held = std::find_if(held_locks_.begin(), held_locks_.end(),
                           [&](const auto& h) { return h.first == lock; });
  if (held == held_locks_.end()) return;
  // Removed only while it is still this process's own: a lock that another
  // writer took over as left behind belongs to that writer now.
  if (ReadHostFile(lock) == held->second) ::unlink(lock.c_str());
  // The entry is dropped either way, so this process no longer counts that lock text as its own.
  held_locks_.erase(held);
}

}  // namespace mirvane
