// Mirvane on the desktop: the course player in real windows with a real
// browser engine.
//
//     mirvane [--choose] [COURSE-FOLDER | COURSE-FOLDER/mirvane.ini]   (startup/command_line.h)
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/course_scheme.h"
#include "desktop/desktop_platform.h"
#include "desktop/flash_emulator.h"
#include "platform/host_file_system.h"
#include "platform/posix_platform.h"
#include "startup/command_line.h"
#include "startup/program_windows.h"
#include "startup/startup.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

mirvane::PlayerCommandLine ReadCommandLine(const std::vector<std::string>& args) {
  std::error_code error;
  const std::string working_folder = std::filesystem::current_path(error).string();
  mirvane::HostFileSystem host_files(mirvane::PosixPathMap(mirvane::HomeFolder()), {});
  return mirvane::ReadPlayerCommandLine(args, host_files, working_folder);
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before the engine or a display is touched, so
  // that --help works anywhere.
  mirvane::PlayerCommandLine command = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (command.action == mirvane::PlayerCommandLine::Action::Help) {
    std::cout << mirvane::PlayerUsage();
    return 0;
  }
  if (command.action == mirvane::PlayerCommandLine::Action::Refuse) {
    std::cerr << "mirvane: " << command.problem << "\n" << mirvane::PlayerUsage();
    if (!HasDisplay()) return mirvane::kExitBadCommandLine;
  }

  // Chromium's sandbox cannot run as root; a normal user keeps it.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  mirvane::SetEngineSwitches();
  // The engine's switches for movie pages (flash_emulator.h).
  mirvane::AddFlashEngineSwitches();
  mirvane::RegisterCourseScheme();
  // Qt reads no options of its own from the player's command line, so a
  // course folder is never taken for one.
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  mirvane::InitDesktopResources();
  application.setApplicationName("Mirvane");
  application.setQuitOnLastWindowClosed(false);  // the program ends through its windows' procedures

  if (command.action == mirvane::PlayerCommandLine::Action::Choose) {
    const QString folder = QFileDialog::getExistingDirectory(nullptr, "Mirvane: choose a course folder",
                                                             QDir::homePath());
    if (folder.isEmpty()) return 0;
    command = ReadCommandLine({folder.toStdString()});
  }
  if (command.action == mirvane::PlayerCommandLine::Action::Refuse) {
    // Started from a file manager, the learner sees no terminal.
    mirvane::QtDialogs dialogs;
    mirvane::ShowMessage(dialogs, command.problem + "\n\n" + mirvane::PlayerUsage(),
                         mirvane::MessageButtons::Ok, mirvane::MessageIcon::Critical);
    return mirvane::kExitBadCommandLine;
  }

  // The course folder given stands for the program's own.
  mirvane::DesktopPlatform host(
      command.course_folder.empty() ? mirvane::RunningProgramFolder() : command.course_folder,
      mirvane::HomeFolder(), mirvane::MakePosixProcesses());
  mirvane::App app(host.platform());
  host.windows().Attach(app);
  host.dialogs().SetLanguage([&app]() { return app.Language; });
  mirvane::RegisterProgramWindows(app);
  host.windows().Dispatch([&app]() { mirvane::RunStartup(app); });
  const int status = application.exec();
  host.windows().Detach();
  return status;
}
