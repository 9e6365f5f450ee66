// The file system of a Windows host (host_file_system.h): every call through
// the system's wide-character functions, path texts used as Windows reads
// them. Windows itself finds names in any case, resolves "." and "..", and
// tells a missing file from a missing folder.
#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "platform/host_file_system.h"
#include "platform/lock_holder.h"
#include "platform/text.h"
#include "platform/windows_api.h"

namespace mirvane {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the root of a host path that no folder lies above: "C:\",
// "\\server\share\", "\\?\C:\" or "\" (0 for a relative path).
std::size_t RootLength(const std::string& host) {
  if (host.size() >= 2 && IsSeparator(host[0]) && IsSeparator(host[1])) {
    // "\\server\share\" or "\\?\C:\" / "\\?\UNC\server\share\".
    int parts = 2;
    if (host.size() > 3 && (host[2] == '?' || host[2] == '.') && IsSeparator(host[3])) {
      parts = host.compare(4, 3, "UNC") == 0 || host.compare(4, 3, "unc") == 0 ? 4 : 2;
    }
    std::size_t i = 2;
    for (int k = 0; k < parts && i < host.size(); ++k) {
      while (i < host.size() && !IsSeparator(host[i])) ++i;
      if (i < host.size()) ++i;
    }
    return i;
  }
  if (host.size() >= 2 && host[1] == ':') return host.size() >= 3 && IsSeparator(host[2]) ? 3 : 2;
  return !host.empty() && IsSeparator(host[0]) ? 1 : 0;
}

std::string ParentOf(const std::string& host) {
  const std::size_t root = RootLength(host);
  std::string p = host;
  while (p.size() > root && IsSeparator(p.back())) p.pop_back();
  std::size_t cut = p.size();
  while (cut > root && !IsSeparator(p[cut - 1])) --cut;
  if (cut == 0) return ".";
  while (cut > root && IsSeparator(p[cut - 1])) --cut;
  return p.substr(0, cut);
}

std::string NameOf(const std::string& host) {
  std::string p = host;
  while (!p.empty() && IsSeparator(p.back())) p.pop_back();
  std::size_t cut = p.size();
  while (cut > 0 && !IsSeparator(p[cut - 1])) --cut;
  return p.substr(cut);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && IsSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

// A name on the way that reaches no file: one Windows keeps for a device, or
// one holding ":", which names a stream inside a file ("a:b" is the stream b
// of the file a), a place no listing shows.
bool NamesDevice(const std::string& host) {
  std::size_t i = RootLength(host);
  while (i < host.size()) {
    std::size_t end = i;
    while (end < host.size() && !IsSeparator(host[end])) ++end;
    const std::string_view name = std::string_view(host).substr(i, end - i);
    if (!name.empty() && (IsDeviceName(name) || name.find(':') != std::string_view::npos)) return true;
    i = end + 1;
  }
  return false;
}

// Whether a path text may reach the system at all (host_file_system.h).
bool Usable(std::string_view text) { return IsSafePathText(text) && IsValidUtf8(text); }

FileStatus StatusFromError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return FileStatus::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY:
      return FileStatus::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANT_ACCESS_FILE:
      return FileStatus::AccessDenied;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return FileStatus::AlreadyExists;
    default:
      return FileStatus::IoError;
  }
}

DWORD Attributes(const std::string& host) { return ::GetFileAttributesW(WideFromUtf8(host).c_str()); }

bool IsDir(const std::string& host) {
  DWORD a = Attributes(host);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Readers share everything, deleting included, so that a writer replacing
// the file by a rename is never stopped by a reader.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The whole content of a host file, or the system's error.
std::optional<std::string> ReadHostFile(const std::string& host, DWORD& error) {
  WindowsHandle file(::CreateFileW(WideFromUtf8(host).c_str(), GENERIC_READ, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) {
    error = ::GetLastError();
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      error = ::GetLastError();
      return std::nullopt;
    }
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Windows refuses to rename over a file that anyone holds open, readers
// included. Readers hold a record for the moment of one read, so the rename
// is tried again for this long before the write fails.
//
// ReplaceFileW would replace a file that readers hold open, but it is not
// one step: it moves the old file away before the new one takes its name,
// and a reader in between finds no record at all (and the program makes a
// missing record anew, empty). A rename over the file is one step.
constexpr std::chrono::milliseconds kReplaceWait{1000};

bool Busy(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

// The host path with every link and junction on the way followed, in the
// system's one form ("\\?\C:\..."); empty when it cannot be opened.
std::wstring FinalPath(const std::string& host) {
  WindowsHandle h(::CreateFileW(WideFromUtf8(host).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return {};
  std::wstring out(512, L'\0');
  for (;;) {
    DWORD n = ::GetFinalPathNameByHandleW(h.get(), out.data(), static_cast<DWORD>(out.size()),
                                          FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n + 1);
  }
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;  // there, not ours
  bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return runs;
}

}  // namespace

std::string ThisMachineName() {
  wchar_t name[256];
  DWORD size = 256;
  std::string machine = "unknown";
  if (::GetComputerNameExW(ComputerNameDnsHostname, name, &size)) machine = Utf8FromWide({name, size});
  return machine + " (Windows)";
}

HostFileSystem::HostFileSystem(PathMap map, std::string program_folder)
    : map_(std::move(map)), program_folder_(std::move(program_folder)) {}

std::string HostFileSystem::ResolveExisting(std::string_view path) const { return map_.ToHost(path); }

std::string HostFileSystem::ResolveForWrite(std::string_view path) const { return map_.ToHost(path); }

std::string HostFileSystem::ProgramFolder() { return program_folder_; }

// Without the "\\?\" of a literal host path, which no user writes.
std::string HostFileSystem::DisplayPath(std::string_view path) {
  std::string host = map_.ToHost(path);
  if (host.starts_with("\\\\?\\UNC\\")) return "\\\\" + host.substr(8);
  if (host.starts_with("\\\\?\\") && host.size() >= 6 && host[5] == ':') return host.substr(4);
  return host;
}

bool HostFileSystem::FileExists(std::string_view path) {
  if (!Usable(path)) return false;
  const std::string host = ResolveExisting(path);
  if (NamesDevice(host)) return false;
  DWORD a = Attributes(host);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool HostFileSystem::FolderExists(std::string_view path) {
  if (!Usable(path)) return false;
  const std::string host = ResolveExisting(path);
  return !NamesDevice(host) && IsDir(host);
}

FileStatus HostFileSystem::CreateFolder(std::string_view path) {
  if (!Usable(path)) return FileStatus::AccessDenied;
  const std::string host = ResolveForWrite(path);
  if (NamesDevice(host)) return FileStatus::AccessDenied;
  if (::CreateDirectoryW(WideFromUtf8(host).c_str(), nullptr)) return FileStatus::Ok;
  return StatusFromError(::GetLastError());
}

FileStatus HostFileSystem::CopyFile(std::string_view from, std::string_view to) {
  if (!Usable(from) || !Usable(to)) return FileStatus::AccessDenied;
  FileRead source = ReadFile(from);
  if (source.status != FileStatus::Ok) return source.status;
  return WriteFile(to, source.bytes);
}

FileStatus HostFileSystem::DeleteFile(std::string_view path) {
  if (!Usable(path)) return FileStatus::AccessDenied;
  const std::string host = ResolveExisting(path);
  if (NamesDevice(host) || IsDir(host)) return FileStatus::AccessDenied;
  if (::DeleteFileW(WideFromUtf8(host).c_str())) return FileStatus::Ok;
  return StatusFromError(::GetLastError());
}

namespace {

// Names of the files (or the folders) in a host folder that match `pattern`.
std::vector<std::string> ListEntries(const std::string& host, std::string_view pattern, bool folders) {
  std::vector<std::string> names;
  if (NamesDevice(host)) return names;
  // Every entry, matched here: the system's own patterns also match the
  // short 8.3 names, so "*.raw" would find "x.rawdata".
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileExW(WideFromUtf8(Join(host, "*")).c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
    std::string name = Utf8FromWide(entry.cFileName);
    if (name == "." || name == "..") continue;
    if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> HostFileSystem::ListFiles(std::string_view folder, std::string_view pattern) {
  if (!Usable(folder) || !Usable(pattern)) return {};
  return ListEntries(ResolveExisting(folder), pattern, false);
}

std::vector<std::string> HostFileSystem::ListFolders(std::string_view folder,
                                                     std::string_view pattern) {
  if (!Usable(folder) || !Usable(pattern)) return {};
  return ListEntries(ResolveExisting(folder), pattern, true);
}

std::optional<std::int64_t> HostFileSystem::LastModified(std::string_view path) {
  if (!Usable(path)) return std::nullopt;
  const std::string host = ResolveExisting(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (NamesDevice(host) ||
      !::GetFileAttributesExW(WideFromUtf8(host).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  // 100-nanosecond steps since 1601-01-01; whole seconds since 1970, rounded down.
  const std::int64_t ticks = (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime;
  const std::int64_t since_1970 = ticks - 116'444'736'000'000'000;
  return since_1970 >= 0 ? since_1970 / 10'000'000 : -((-since_1970 + 9'999'999) / 10'000'000);
}

FileRead HostFileSystem::ReadFile(std::string_view path) {
  if (!Usable(path)) return {FileStatus::AccessDenied, {}};
  const std::string host = ResolveExisting(path);
  if (NamesDevice(host)) return {FileStatus::AccessDenied, {}};
  DWORD error = 0;
  std::optional<std::string> bytes = ReadHostFile(host, error);
  if (!bytes) return {StatusFromError(error), {}};
  return {FileStatus::Ok, std::move(*bytes)};
}

FileStatus HostFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
  if (!Usable(path)) return FileStatus::AccessDenied;
  const std::string host = ResolveForWrite(path);
  if (host.empty() || IsSeparator(host.back()) || NamesDevice(host)) return FileStatus::AccessDenied;
  const std::string folder = ParentOf(host);
  if (!IsDir(folder)) return FileStatus::PathNotFound;
  if (IsDir(host)) return FileStatus::AccessDenied;

  // A name of this process, so that two running copies never share one, and
  // that no listing by the program's wildcards ever shows.
  const std::string temp =
      Join(folder, "." + NameOf(host) + "." + std::to_string(::GetCurrentProcessId()) + ".tmp");
  const std::wstring wide_temp = WideFromUtf8(temp);
  // Written through to the disk, and flushed once more before the rename.
  WindowsHandle file(::CreateFileW(wide_temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!file.valid()) return StatusFromError(::GetLastError());
  bool ok = WriteAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
  DWORD error = ok ? 0 : ::GetLastError();
  if (!file.Close() && ok) {
    ok = false;
    error = ::GetLastError();
  }
  if (!ok) {
    ::DeleteFileW(wide_temp.c_str());
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? FileStatus::AccessDenied
                                                                         : FileStatus::IoError;
  }

  // One rename over the old file, written through: the record is the old one
  // or the new one, never a mixture, and never missing.
  const std::wstring wide_host = WideFromUtf8(host);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (::MoveFileExW(wide_temp.c_str(), wide_host.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FileStatus::Ok;
    }
    error = ::GetLastError();
    if (!Busy(error) || std::chrono::steady_clock::now() - start >= kReplaceWait) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::DeleteFileW(wide_temp.c_str());
  return StatusFromError(error);
}

bool HostFileSystem::LiesWithin(std::string_view folder, std::string_view path) {
  if (!Usable(folder) || !Usable(path)) return false;
  const std::string folder_host = ResolveExisting(folder);
  const std::string file_host = ResolveExisting(path);
  if (NamesDevice(folder_host) || NamesDevice(file_host) || IsDir(file_host)) return false;
  std::wstring base = FinalPath(folder_host);
  const std::wstring file = FinalPath(file_host);
  if (base.empty() || file.empty()) return false;
  if (base.back() != L'\\') base += L'\\';
  // Names compare as the file system compares them: without regard to case.
  return file.size() > base.size() &&
         ::CompareStringOrdinal(file.data(), static_cast<int>(base.size()), base.data(),
                                static_cast<int>(base.size()), TRUE) == CSTR_EQUAL;
}

FileStatus HostFileSystem::LockFile(std::string_view path) {
  if (!Usable(path)) return FileStatus::AccessDenied;
  const std::string target = ResolveForWrite(path);
  if (target.empty() || IsSeparator(target.back()) || NamesDevice(target)) {
    return FileStatus::AccessDenied;
  }
  const std::string lock = target + ".lock";
  const std::wstring wide_lock = WideFromUtf8(lock);
  const std::string folder = ParentOf(lock);
  if (!IsDir(folder)) return FileStatus::PathNotFound;

  const std::string me = ThisMachineName();
  const long my_pid = static_cast<long>(::GetCurrentProcessId());
  const std::string mine = LockHolderText({me, my_pid, UnixMilliseconds()}, ++lock_serial_);
  std::minstd_rand jitter(static_cast<unsigned>(my_pid) ^ static_cast<unsigned>(UnixMilliseconds()));

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  LockWatch other(me, my_pid, lock_timing_.stale_after);  // another writer's lock
  int refusals = 0;  // creations refused with no lock there
  for (;;) {
    WindowsHandle file(::CreateFileW(wide_lock.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (file.valid()) {
      bool ok = WriteAll(file.get(), mine);
      DWORD error = ok ? 0 : ::GetLastError();
      if (!file.Close() && ok) {
        ok = false;
        error = ::GetLastError();
      }
      if (!ok) {
        // A lock that names no holder would stall every writer for seconds.
        ::DeleteFileW(wide_lock.c_str());
        return error == ERROR_ACCESS_DENIED ? FileStatus::AccessDenied : FileStatus::IoError;
      }
      held_locks_.emplace_back(lock, mine);
      return FileStatus::Ok;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
      // A lock being deleted still holds its name for a moment and refuses
      // to be made anew; a folder that refuses new files has no lock in it
      // (asked again, in case the lock went in between).
      if (Attributes(lock) == INVALID_FILE_ATTRIBUTES && ::GetLastError() != ERROR_ACCESS_DENIED) {
        if (++refusals >= 3) return FileStatus::AccessDenied;
        continue;
      }
    } else if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return StatusFromError(error);
    }
    refusals = 0;

    DWORD read_error = 0;
    std::optional<std::string> current = ReadHostFile(lock, read_error);
    if (!current) {
      if (read_error == ERROR_FILE_NOT_FOUND) continue;  // given up just now: try again at once
      current = std::string();
    }
    const Clock::time_point now = Clock::now();
    const bool held_here = std::any_of(held_locks_.begin(), held_locks_.end(),
                                       [&](const auto& held) { return held.second == *current; });
    if (other.LeftBehind(*current, now, held_here, ProcessRuns)) {
      // Moved aside under a name of this process first, so that of two
      // writers taking over the same lock only one removes it; a lock that
      // turns out to be a new one (taken between the read and the move) is
      // put back unless yet another one stands in its place.
      const std::wstring aside = WideFromUtf8(
          Join(folder, "." + NameOf(lock) + "." + std::to_string(my_pid) + ".tmp"));
      if (!::MoveFileExW(wide_lock.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DWORD move_error = ::GetLastError();
        if (move_error == ERROR_FILE_NOT_FOUND || Busy(move_error)) continue;
        return StatusFromError(move_error);
      }
      DWORD moved_error = 0;
      std::optional<std::string> moved = ReadHostFile(Utf8FromWide(aside), moved_error);
      if (moved && *moved != other.seen()) ::MoveFileExW(aside.c_str(), wide_lock.c_str(), 0);
      ::DeleteFileW(aside.c_str());
      other.Forget();
      continue;
    }
    if (now - start >= lock_timing_.give_up_after) return FileStatus::Locked;
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 2500));
  }
}

void HostFileSystem::UnlockFile(std::string_view path) {
  if (!Usable(path)) return;
  const std::string lock = ResolveForWrite(path) + ".lock";
  auto held = std::find_if(held_locks_.begin(), held_locks_.end(),
                           [&](const auto& h) { return h.first == lock; });
  if (held == held_locks_.end()) return;
  // Removed only while it is still this process's own: a lock that another
  // writer took over as left behind belongs to that writer now.
  DWORD error = 0;
  if (ReadHostFile(lock, error) == held->second) ::DeleteFileW(WideFromUtf8(lock).c_str());
  held_locks_.erase(held);
}

}  // namespace mirvane
