/*
 * Supplies the Windows host's services: the running program's path and folder, its arguments as
 * UTF-8, the start of other programs detached from this one, and a clock with the user's locale
 * formats. Texts cross into the system as wide strings, converted from and back to UTF-8 at each
 * call. WindowsPlatform owns a single Parts holding the file system, clock, dialogs, processes and
 * windows. platform() hands out references into that Parts, so a Platform it returns must not
 * outlive the WindowsPlatform.
 */
#include "platform/windows_platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "platform/console_ui.h"
#include "platform/host_file_system.h"
#include "platform/host_platform.h"
#include "platform/program_path.h"
#include "platform/windows_api.h"

// After <windows.h>, which it builds on.
#include <shellapi.h>

namespace mirvane {

std::string RunningProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  // When the path does not fit, GetModuleFileNameW truncates it and returns the buffer size, so
  // the buffer doubles and the call is retried (260, then 520, and so on).
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // Zero means failure; the empty text tells callers that no path is known.
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8FromWide(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string RunningProgramFolder() {
  const std::string exe = RunningProgramPath();
  if (exe.empty()) return ".\\";
  // Keeps everything up to and including the last separator: "C:\a\b.exe" gives "C:\a\".
  return exe.substr(0, exe.find_last_of("\\/") + 1);
}

PathMap HostPathMap() { return PathMap::AsIs(); }

std::wstring CommandLineText(const std::string& program, const std::vector<std::string>& args) {
  // Backslashes are literal except before a double quote, where they and the
  // quote are escaped.
  auto quoted = [](const std::string& text) {
    std::wstring arg = WideFromUtf8(text);
    // Non-empty texts without blanks or quotes pass unquoted; an empty one still becomes "" so it
    // stays an argument.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      // Backslashes before a quote are doubled and one more escapes the quote: a\"b becomes
      // a\\\"b. Before any other character they are copied unchanged.
      out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
  };
  std::wstring line = quoted(program);
  for (const std::string& arg : args) line += L" " + quoted(arg);
  return line;
}

bool StartProgramDetached(const std::string& host_path, const std::vector<std::string>& args,
                          ProgramWindow window) {
  const std::wstring program = WideFromUtf8(host_path);
  // Kept as a writable buffer because CreateProcessW may modify the command line it is given.
  std::wstring command_line = CommandLineText(host_path, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  // Minimized uses SW_SHOWMINNOACTIVE, so the started program does not take the focus.
  startup.wShowWindow = window == ProgramWindow::Minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // A program of its own: no console, handles or error mode of this one.
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | CREATE_DEFAULT_ERROR_MODE | DETACHED_PROCESS,
                        nullptr, nullptr, &startup, &process)) {
    // On failure no handles were opened, so nothing needs closing.
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // Only this program's handles are closed; the started program runs on and is not waited for.
  return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  // Parses the process's own wide command line rather than argv, and skips element 0, the program
  // itself.
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    // If parsing fails, falls back to argv without the program name; an argc of 0 gives an empty
    // list.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

namespace {

std::string LocaleText(LCTYPE what) {
  wchar_t buffer[128];
  int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, 128);
  // n counts the terminating null, so n - 1 characters are kept; 0 (failure) or 1 (an empty value)
  // gives an empty text.
  return n > 1 ? Utf8FromWide({buffer, static_cast<std::size_t>(n - 1)}) : std::string();
}

class SystemClock : public Clock {
 public:
  // The regional formats are read once, when the clock is built.
  SystemClock() : regional_(HostRegionalFormat()) {}
  LocalDateTime Now() override {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
  }
  std::int64_t UnixSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }
  const RegionalFormat& Regional() override { return regional_; }

 private:
  RegionalFormat regional_;
};

class WindowsProcesses : public Processes {
 public:
  bool ProgramExists(std::string_view path) override {
    DWORD a = ::GetFileAttributesW(WideFromUtf8(Resolve(path)).c_str());
    // A directory is not a program, even when it exists.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  bool StartProgram(std::string_view path, ProgramWindow window) override {
    return StartProgramDetached(Resolve(path), {}, window);
  }

  bool StartPlayer(std::string_view course_folder, ProgramWindow window) override {
    const std::string player = RunningProgramPath();
    // Starts another copy of this same program with the course folder as its only argument.
    return !player.empty() && StartProgramDetached(player, {std::string(course_folder)}, window);
  }

  // The user's own web browser, through the shell's handler of the scheme.
  bool OpenWebAddress(std::string_view address) override {
    if (!IsWebAddress(address)) return false;
    const std::wstring wide = WideFromUtf8(address);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC makes the shell finish its work before the call returns. NO_UI suppresses its error
    // dialogs, so a failure only returns false.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != 0;
  }

  // At once: nothing else runs, no window closes; the records are on the
  // disk already (every write is flushed).
  [[noreturn]] void EndProgram(int status) override {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _Exit runs no atexit handlers or static destructors, which is why the streams are flushed by
    // hand first.
    std::_Exit(status);
  }

 private:
  static std::string Resolve(std::string_view path) {
    // A candidate path counts only when it names an existing file that is not a directory.
    return ResolveProgramPath(path, [](std::string_view p) {
      DWORD a = ::GetFileAttributesW(WideFromUtf8(p).c_str());
      return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
    });
  }
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

// Windows' own patterns use the program's letters (d, M, y, h, H, m, s, tt);
// the user's choices are read as they stand.
RegionalFormat HostRegionalFormat() {
  RegionalFormat format;
  // An empty answer keeps the RegionalFormat's default; the am, pm and group separator texts are
  // taken even when empty.
  if (std::string d = LocaleText(LOCALE_SSHORTDATE); !d.empty()) format.short_date = d;
  if (std::string t = LocaleText(LOCALE_STIMEFORMAT); !t.empty()) format.long_time = t;
  format.am = LocaleText(LOCALE_S1159);
  format.pm = LocaleText(LOCALE_S2359);
  if (std::string s = LocaleText(LOCALE_SDECIMAL); !s.empty()) format.decimal_separator = s;
  format.group_separator = LocaleText(LOCALE_STHOUSAND);
  return format;
}

struct WindowsPlatform::Parts {
  explicit Parts(std::string program_folder) : files(PathMap::AsIs(), std::move(program_folder)) {}
  HostFileSystem files;
  SystemClock clock;
  ConsoleDialogs dialogs;
  WindowsProcesses processes;
  ConsoleWindows windows;
};

// By default, the folder is that of the running program file.
WindowsPlatform::WindowsPlatform() : WindowsPlatform(RunningProgramFolder()) {}
WindowsPlatform::WindowsPlatform(std::string program_folder)
    : parts_(std::make_unique<Parts>(std::move(program_folder))) {}
WindowsPlatform::~WindowsPlatform() = default;

Platform WindowsPlatform::platform() {
  return Platform{parts_->files, parts_->clock, parts_->dialogs, parts_->processes, parts_->windows};
}

}  // namespace mirvane
