// The host's own temporary folders, file times and processes for tests, on
// POSIX and on Windows alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mirvane::test {

// A new empty folder under the host's temporary folder, named `prefix` and
// a random tail; its absolute path without a trailing separator.
inline std::string NewTempFolder(const std::string& prefix) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path folder = base / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) return folder.string();
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Sets a file's last-modified time; false when the host refuses.
inline bool SetModifiedTime(const std::string& host_path, std::int64_t unix_seconds,
                            long nanoseconds = 0) {
#if defined(_WIN32)
  WindowsHandle file(::CreateFileW(WideFromUtf8(host_path).c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const std::int64_t ticks = unix_seconds * 10'000'000 + nanoseconds / 100 + 116'444'736'000'000'000;
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  return file.valid() && ::SetFileTime(file.get(), nullptr, &time, &time);
#else
  struct timespec times[2] = {{unix_seconds, nanoseconds}, {unix_seconds, nanoseconds}};
  return ::utimensat(AT_FDCWD, host_path.c_str(), times, 0) == 0;
#endif
}

inline long ThisProcessId() {
#if defined(_WIN32)
  return static_cast<long>(::GetCurrentProcessId());
#else
  return static_cast<long>(::getpid());
#endif
}

// The id of a process that ran and is gone.
inline long DeadProcessId() {
#if defined(_WIN32)
  // This test program again, listing its tests; it ends at once.
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_list_tests --gtest_filter=-*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
    return 0;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<long>(process.dwProcessId);
#else
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
#endif
}

// A process that runs for as long as this object lives.
class RunningProcess {
 public:
  RunningProcess() {
#if defined(_WIN32)
    // This test program again, held before its first step.
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (::CreateProcessW(self, line.data(), nullptr, nullptr, FALSE,
                         CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process_)) {
      ::CloseHandle(process_.hThread);
    }
#endif
  }
  ~RunningProcess() {
#if defined(_WIN32)
    if (process_.hProcess != nullptr) {
      ::TerminateProcess(process_.hProcess, 0);
      ::WaitForSingleObject(process_.hProcess, INFINITE);
      ::CloseHandle(process_.hProcess);
    }
#endif
  }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

#if defined(_WIN32)
  long id() const { return static_cast<long>(process_.dwProcessId); }

 private:
  PROCESS_INFORMATION process_{};
#else
  // The first process of the system runs as long as the system does.
  long id() const { return 1; }
#endif
};

// A program file beside this test program ("NAME.exe" on Windows).
inline std::string ProgramBesideTests(const std::string& name) {
#if defined(_WIN32)
  wchar_t self[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(std::wstring(self, n)).parent_path() / (name + ".exe")).string();
#else
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
#endif
}

// Another program, started at once with its output thrown away.
class ChildProgram {
 public:
  ChildProgram(const std::string& program, const std::vector<std::string>& args) {
#if defined(_WIN32)
    std::wstring line = L"\"" + WideFromUtf8(program) + L"\"";
    for (const std::string& arg : args) line += L" \"" + WideFromUtf8(arg) + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    null_ = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_;
    startup.hStdOutput = null_;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    ::CreateProcessW(WideFromUtf8(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process_);
#else
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
#endif
  }
  ~ChildProgram() { Wait(); }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // The program's exit status once it has ended; -1 when it did not start or
  // was ended by a signal.
  int Wait() {
#if defined(_WIN32)
    if (process_.hProcess == nullptr) return status_;
    ::WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process_.hProcess, &code)) status_ = static_cast<int>(code);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
    ::CloseHandle(null_);
    process_ = {};
#else
    if (pid_ <= 0) return status_;
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) status_ = WEXITSTATUS(status);
    pid_ = 0;
#endif
    return status_;
  }

 private:
  int status_ = -1;
#if defined(_WIN32)
  PROCESS_INFORMATION process_{};
  HANDLE null_ = INVALID_HANDLE_VALUE;
#else
  pid_t pid_ = 0;
#endif
};

}  // namespace mirvane::test
