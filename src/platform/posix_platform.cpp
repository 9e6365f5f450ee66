/*
 * Builds the platform for a POSIX host. It finds the running program and the home folder, starts
 * other programs detached, reads the locale's date, time and number formats, and gathers the file
 * system, clock, console dialogs, processes and windows into one bundle. PosixPlatform owns a
 * Parts object. platform() returns references into that object, so the Platform it returns must
 * not outlive the PosixPlatform. Program path texts go through a PosixPathMap rooted at the home
 * folder before any host call sees them.
 */
#include "platform/posix_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_ui.h"
#include "platform/host_file_system.h"
#include "platform/host_platform.h"
#include "platform/program_path.h"

namespace mirvane {

std::string RunningProgramPath() {
  char buffer[4096];
  // readlink writes no terminating null, so the text is built from the returned length n; a
  // failure (-1) or an empty result gives an empty text.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string RunningProgramFolder() {
  const std::string exe = RunningProgramPath();
  if (exe.empty()) return "./";
  // Keeps everything up to and including the last '/', e.g. "/opt/k/mirvane" gives "/opt/k/"; with
  // no '/' rfind returns npos, npos + 1 wraps to 0 and the result is empty.
  return exe.substr(0, exe.rfind('/') + 1);
}

std::string HomeFolder() {
  // An empty HOME counts as unset; then the password entry of the real user; "/" when neither
  // gives a folder.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

// Starts the program detached (a grandchild in its own session, so it never
// waits on us and never becomes a zombie); a pipe closed by exec tells whether
// it started.
bool StartProgramDetached(const std::string& host_path, const std::vector<std::string>& args) {
  std::string host = host_path;
  std::vector<std::string> texts = args;
  // execv takes non-const char*, so host and the arguments are copied into locals whose data()
  // pointers stay valid across the fork; argv[0] is the program path and the list ends in nullptr.
  std::vector<char*> argv{host.data()};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  int fds[2];
  // O_CLOEXEC makes a successful execv close the write end, so the parent reads end-of-file; a
  // failed execv writes its errno into the pipe instead.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  // The child starts a new session, forks the grandchild that runs the program and exits at once,
  // so the grandchild is reparented away from this process and waitpid below returns without
  // waiting for the program.
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execv(host.c_str(), argv.data());
      int err = errno;
      (void)!::write(fds[1], &err, sizeof err);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  int err = 0;
  // read blocks until every copy of the write end is gone: the parent's closed just above, the
  // child's at _exit, the grandchild's at exec or its _exit after writing errno.
  ssize_t n = ::read(fds[0], &err, sizeof err);
  ::close(fds[0]);
  // Needs the child to have exited 0 (the second fork worked) and no errno bytes; e.g. a missing
  // program writes ENOENT, n is sizeof(int) and the result is false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

std::string FindOnSearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A fixed folder list stands in when PATH is unset; an empty PATH is searched as it is.
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // `<=` lets the loop visit the text after the last ':'; e.g. "/usr/bin:" gives "/usr/bin" then
  // an empty folder, skipped, after which start is 10 and the loop ends.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      std::string candidate = folder + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

namespace {

// Turns a strftime date or time format into the program's pattern letters.
std::string PatternFromStrftime(const std::string& f) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // A plain character, or a '%' that ends the text, is copied; letters are quoted so they are
    // not read as pattern letters, e.g. "%H h" gives "HH 'h'".
    if (f[i] != '%' || i + 1 == f.size()) {
      if (std::isalpha(static_cast<unsigned char>(f[i]))) {
        out += '\'';
        out += f[i];
        out += '\'';
      } else {
        out += f[i];
      }
      continue;
    }
    char c = f[++i];
    // The E and O modifiers are dropped and the conversion after them is read as plain; a modifier
    // at the very end stops the loop.
    if (c == 'E' || c == 'O') {
      if (i + 1 == f.size()) break;
      c = f[++i];
    }
    switch (c) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "MM"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'H': out += "HH"; break;
      case 'I': out += "hh"; break;
      case 'l': out += "h"; break;
      case 'M': out += "mm"; break;
      case 'S': out += "ss"; break;
      case 'p': out += "tt"; break;
      case 'D': out += "MM/dd/yy"; break;
      case 'F': out += "yyyy-MM-dd"; break;
      case 'T': out += "HH:mm:ss"; break;
      case 'R': out += "HH:mm"; break;
      case 'r': out += "hh:mm:ss tt"; break;
      case '%': out += '%'; break;
      // Conversions without a match here (such as %B or %a) add nothing, e.g. "%d %B %Y" gives "dd
      // yyyy".
      default: break;
    }
  }
  return out;
}

class SystemClock : public Clock {
 public:
  // The locale's formats are read once, when the clock is made.
  SystemClock() : regional_(HostRegionalFormat()) {}
  LocalDateTime Now() override {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, e.g. tm_year 124 and tm_mon 0 become 2024 and
    // 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  std::int64_t UnixSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }
  const RegionalFormat& Regional() override { return regional_; }

 private:
  RegionalFormat regional_;
};

class PosixProcesses : public Processes {
 public:
  explicit PosixProcesses(PathMap map) : map_(std::move(map)) {}

  bool ProgramExists(std::string_view path) override {
    // The path is resolved first (the path itself, else the same path without ".exe") with a
    // regular-file test, then the chosen host file must be executable.
    return IsExecutable(map_.ToHost(ResolveProgramPath(path, Exists())));
  }

  // The window style has no meaning for a program started from a terminal.
  bool StartProgram(std::string_view path, ProgramWindow) override {
    return StartProgramDetached(map_.ToHost(ResolveProgramPath(path, Exists())));
  }

  bool StartPlayer(std::string_view course_folder, ProgramWindow) override {
    // Runs this same program file again with the course folder, mapped to a host path, as its only
    // argument; fails when /proc/self/exe could not be read.
    const std::string player = RunningProgramPath();
    return !player.empty() && StartProgramDetached(player, {map_.ToHost(course_folder)});
  }

  // The desktop's own opener picks the learner's web browser.
  bool OpenWebAddress(std::string_view address) override {
    if (!IsWebAddress(address)) return false;
    std::string opener = FindOnSearchPath("xdg-open");
    return !opener.empty() && StartProgramDetached(opener, {std::string(address)});
  }

  // At once: nothing else runs, no window closes; the records are on the
  // disk already (every write is flushed).
  [[noreturn]] void EndProgram(int status) override {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _Exit runs no atexit handlers or static destructors, so the C++ and C streams are flushed by
    // hand before it.
    std::_Exit(status);
  }

 private:
  std::function<bool(std::string_view)> Exists() {
    // Captures this, so the returned function must be used while the object lives; only a regular
    // file counts, so a folder of the program's name is not found.
    return [this](std::string_view p) {
      struct stat st {};
      return ::stat(map_.ToHost(p).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
  }
  static bool IsExecutable(const std::string& host) { return ::access(host.c_str(), X_OK) == 0; }

  PathMap map_;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

std::unique_ptr<Processes> MakePosixProcesses() {
  return std::make_unique<PosixProcesses>(PosixPathMap(HomeFolder()));
}

RegionalFormat HostRegionalFormat() {
  // setlocale with "" takes the environment's LC_TIME and LC_NUMERIC so nl_langinfo reports them;
  // both calls change the whole process.
  std::setlocale(LC_TIME, "");
  std::setlocale(LC_NUMERIC, "");
  RegionalFormat format;
  format.short_date = PatternFromStrftime(::nl_langinfo(D_FMT));
  format.long_time = PatternFromStrftime(::nl_langinfo(T_FMT));
  std::string am = ::nl_langinfo(AM_STR);
  std::string pm = ::nl_langinfo(PM_STR);
  // An empty AM or PM text leaves the RegionalFormat default in place.
  if (!am.empty()) format.am = am;
  if (!pm.empty()) format.pm = pm;
  std::string radix = ::nl_langinfo(RADIXCHAR);
  format.decimal_separator = radix.empty() ? "." : radix;
  // The thousands separator is taken as it is and may be empty.
  format.group_separator = ::nl_langinfo(THOUSEP);
  // Number texts inside the program stay in the "C" form.
  std::setlocale(LC_NUMERIC, "C");
  return format;
}

struct PosixPlatform::Parts {
  explicit Parts(std::string program_folder)
      : files(PosixPathMap(HomeFolder()), std::move(program_folder)),
        processes(PosixPathMap(HomeFolder())) {}
  HostFileSystem files;
  SystemClock clock;
  ConsoleDialogs dialogs;
  PosixProcesses processes;
  ConsoleWindows windows;
};

PosixPlatform::PosixPlatform() : PosixPlatform(RunningProgramFolder()) {}
PosixPlatform::PosixPlatform(std::string program_folder)
    : parts_(std::make_unique<Parts>(std::move(program_folder))) {}
// Defined here, where Parts is complete, as unique_ptr needs the full type to delete it.
PosixPlatform::~PosixPlatform() = default;

Platform PosixPlatform::platform() {
  return Platform{parts_->files, parts_->clock, parts_->dialogs, parts_->processes, parts_->windows};
}

}  // namespace mirvane

namespace mirvane {

PathMap HostPathMap() { return PosixPathMap(HomeFolder()); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // Skips argv[0]; with argc 0 both ends are argv and the list is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

}  // namespace mirvane
