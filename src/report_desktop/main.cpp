// mirvane-report with its window: with a display and no output option the
// report opens a window; otherwise it does what the program without a window
// does (report/report_command.h).
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "platform/posix_platform.h"
#include "report/report_command.h"
#include "report_desktop/report_window.h"

int main(int argc, char** argv) {
  using namespace mirvane::report;
  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine command = ParseCommandLine(args);
  mirvane::PosixPlatform host(ViewerFolder(mirvane::RunningProgramFolder()));
  const mirvane::Platform platform = host.platform();
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool has_display = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!command.error.empty() || command.help || command.HasOutput() || !has_display) {
    return RunReportCommand(platform, command, std::cout, std::cerr);
  }

  Session session;
  if (!ReadSession(platform, command, session, std::cerr)) return kExitNoReport;
  WriteProblems(session.report, std::cerr);
  const int status = session.report.problems.empty() ? kExitOk : kExitProblems;

  // Chromium's sandbox cannot run as root; a normal user keeps it.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  application.setApplicationName("Mirvane report");
  ReportWindow window(
      std::move(session),
      [&platform, &command] {
        Session again;
        ReadSession(platform, command, again, std::cerr);
        return again;
      },
      MadeText(platform));
  window.show();
  application.exec();
  return status;
}
