/*
 * Carries out the FileSystem operations on a POSIX host. Each path text goes through the PathMap
 * to a host path, then through a lookup that replaces each missing component by its only
 * case-insensitive match. POSIX calls then do the work, and failures become FileStatus values
 * through errno. Writes go to a hidden temporary file that is synced and renamed over the target,
 * and wildcard listings compare lowercased characters.
 */
#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/text.h"

namespace mirvane {

namespace {

// Trailing slashes are dropped first. Examples: "/a/b/" gives "/a", "/a" gives "/", and "a" gives
// ".".
std::string ParentOf(const std::string& host) {
  std::string p = host;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// Example: "/a/b/" gives "b". A text with no slash is its own name.
std::string NameOf(const std::string& host) {
  std::string p = host;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool IsDir(const std::string& host) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as one.
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
  struct stat st {};
  // lstat, so a link counts as present even when its target is missing.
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
  // Two entries such as "Abc" and "ABC" make the choice ambiguous, so none is made.
  return matches == 1 ? found : std::string();
}

// Walks the components of an absolute host path, replacing each missing one by
// its only case-insensitive match. `last_exact` keeps the final name as given.
std::string ResolveLeniently(const std::string& host, bool last_exact) {
  // Relative texts are returned unchanged.
  if (host.empty() || host[0] != '/') return host;
  bool trailing = host.size() > 1 && host.back() == '/';
  std::vector<std::string> parts;
  std::size_t i = 1;
  while (i <= host.size()) {
    std::size_t next = host.find('/', i);
    if (next == std::string::npos) next = host.size();
    // Empty components from doubled slashes are skipped.
    if (next > i) parts.push_back(host.substr(i, next - i));
    i = next + 1;
  }
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string folder = out.empty() ? "/" : out;
    std::string candidate = out + "/" + parts[k];
    bool is_last = k + 1 == parts.size();
    // An existing exact name always wins, and only a missing one is looked up without case.
    // Example: "/t/C/course", where the folder is "Course", becomes "/t/C/Course". After an
    // unmatched component the following folders cannot be opened, so the rest keeps its spelling.
    // With last_exact, a name about to be created keeps its spelling.
    if (!Exists(candidate) && !(is_last && last_exact)) {
      std::string match = FindWithoutCase(folder, parts[k]);
      if (!match.empty()) candidate = out + "/" + match;
    }
    out = candidate;
  }
  if (out.empty()) out = "/";
  // A trailing slash of the input is kept.
  if (trailing && out.back() != '/') out += '/';
  return out;
}

// What a failed open or create means for the program: a missing file in an
// existing folder is NotFound, a missing folder on the way PathNotFound.
FileStatus StatusFromErrno(int err, const std::string& host) {
  switch (err) {
    case ENOENT:
      // ENOENT alone cannot tell a missing file from a missing folder, so the parent is checked.
      return IsDir(ParentOf(host)) ? FileStatus::NotFound : FileStatus::PathNotFound;
    case ENOTDIR:
      return FileStatus::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENAMETOOLONG:
      return FileStatus::AccessDenied;
    case EEXIST:
      return FileStatus::AlreadyExists;
    default:
      return FileStatus::IoError;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // Partial writes continue from where they stopped, and an interrupted write is retried.
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::u32string Chars(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(LowerChar(NextChar(text, pos)));
  return out;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::u32string p = Chars(pattern);
  std::u32string n = Chars(name);
  // star remembers the last "*" seen, and mark the name position it has absorbed up to. On a
  // mismatch the star takes one more character and matching resumes after it. Example: "*.txt"
  // against "a.txt": the star first absorbs nothing, "." fails against "a", the star takes "a",
  // and the rest matches to the end.
  std::size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u32string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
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

std::string HostFileSystem::DisplayPath(std::string_view path) { return map_.ToHost(path); }

bool HostFileSystem::FileExists(std::string_view path) {
  struct stat st {};
  // Anything that is not a folder, with links followed, counts as a file.
  return ::stat(ResolveExisting(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostFileSystem::FolderExists(std::string_view path) { return IsDir(ResolveExisting(path)); }

FileStatus HostFileSystem::CreateFolder(std::string_view path) {
  std::string host = ResolveForWrite(path);
  // mkdir creates one level only, and the process umask reduces the mode.
  if (::mkdir(host.c_str(), 0777) == 0) return FileStatus::Ok;
  return StatusFromErrno(errno, host);
}

FileStatus HostFileSystem::CopyFile(std::string_view from, std::string_view to) {
  FileRead source = ReadFile(from);
  if (source.status != FileStatus::Ok) return source.status;
  FileStatus written = WriteFile(to, source.bytes);
  // A copied program (the report viewer start-up places) must stay one.
  struct stat st {};
  // When any execute bit of the source is set, its permission bits go to the target, which
  // WriteFile created with 0666.
  if (written == FileStatus::Ok && ::stat(ResolveExisting(from).c_str(), &st) == 0 &&
      (st.st_mode & 0111) != 0) {
    ::chmod(ResolveExisting(to).c_str(), st.st_mode & 0777);
  }
  return written;
}

FileStatus HostFileSystem::DeleteFile(std::string_view path) {
  std::string host = ResolveExisting(path);
  // A folder is refused instead of being handed to unlink.
  if (IsDir(host)) return FileStatus::AccessDenied;
  if (::unlink(host.c_str()) == 0) return FileStatus::Ok;
  return StatusFromErrno(errno, host);
}

std::vector<std::string> HostFileSystem::ListFiles(std::string_view folder,
                                                   std::string_view pattern) {
  std::vector<std::string> names;
  std::string host = ResolveExisting(folder);
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // stat follows links, so a link to a regular file is listed, while folders and other kinds are
    // not.
    if (::stat((host + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (WildcardMatch(pattern, name)) names.push_back(name);
  }
  ::closedir(dir);
  // Byte order, so upper-case names sort before lower-case ones.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::int64_t> HostFileSystem::LastModified(std::string_view path) {
  struct stat st {};
  if (::stat(ResolveExisting(path).c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtime);
}

FileRead HostFileSystem::ReadFile(std::string_view path) {
  std::string host = ResolveExisting(path);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {StatusFromErrno(errno, host), {}};
  FileRead result;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Opening a folder read-only can succeed, and then only the read fails with EISDIR. Any read
      // failure discards the bytes read so far.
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
  std::string host = ResolveForWrite(path);
  // A text ending in "/" names a folder and cannot be written as a file.
  if (host.empty() || host.back() == '/') return FileStatus::AccessDenied;
  std::string folder = ParentOf(host);
  if (!IsDir(folder)) return FileStatus::PathNotFound;
  if (IsDir(host)) return FileStatus::AccessDenied;

  // A hidden name of this process, so that two running copies never share one
  // and no listing by the program's wildcards ever shows it.
  std::string temp = folder + "/." + NameOf(host) + "." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return StatusFromErrno(errno, temp);
  // fsync before the rename makes the contents durable before they replace the old file.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // errno is saved at once because close and unlink may change it.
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
  // The rename within one folder replaces the target in one step. On failure the temporary file is
  // removed and the old file stays.
  if (::rename(temp.c_str(), host.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return StatusFromErrno(err, host);
  }
  // Make the rename itself durable.
  int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened leaves the write reported as Ok.
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return FileStatus::Ok;
}

}  // namespace mirvane
