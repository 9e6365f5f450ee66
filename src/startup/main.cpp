// The program on a terminal. Until the desktop front end is in place this
// runs start-up with message boxes and windows on the terminal.
//
//     mirvane-console [COURSE-FOLDER | COURSE-FOLDER/mirvane.ini]   (command_line.h)
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_ui.h"
#include "platform/host_file_system.h"
#include "platform/host_platform.h"
#include "platform/utf16.h"
#include "startup/command_line.h"
#include "startup/program_windows.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  mirvane::UseStandardStreamsAsUtf8Bytes();
  std::error_code error;
  const std::string working_folder = mirvane::Utf8FromPath(std::filesystem::current_path(error));
  mirvane::HostFileSystem host_files(mirvane::HostPathMap(), {});
  const mirvane::PlayerCommandLine command = mirvane::ReadPlayerCommandLine(
      mirvane::ProgramArguments(argc, argv), host_files, working_folder);
  switch (command.action) {
    case mirvane::PlayerCommandLine::Action::Help:
      std::cout << mirvane::PlayerUsage();
      return 0;
    case mirvane::PlayerCommandLine::Action::Refuse:
      std::cerr << "mirvane-console: " << command.problem << "\n" << mirvane::PlayerUsage();
      return mirvane::kExitBadCommandLine;
    case mirvane::PlayerCommandLine::Action::Choose:  // no window to choose in
      std::cerr << "mirvane-console: give the course folder\n" << mirvane::PlayerUsage();
      return mirvane::kExitBadCommandLine;
    case mirvane::PlayerCommandLine::Action::Play:
      break;
  }
  // The course folder given stands for the program's own.
  mirvane::HostPlatform host(command.course_folder.empty() ? mirvane::RunningProgramFolder()
                                                            : command.course_folder);
  mirvane::App app(host.platform());
  mirvane::RegisterProgramWindows(app);
  mirvane::RunStartup(app);
  std::cout << "program folder: " << app.AppFolder << "\n"
            << "content folder: " << app.ContentFolder << "\n"
            << "data folder:    " << app.DataFolder << " ("
            << app.platform.files.DisplayPath(app.DataFolder) << ")\n"
            << "language:       " << app.Language << "\n";
  if (!app.CurrentUser.empty()) std::cout << "learner:        " << app.CurrentUser << "\n";
  return 0;
}
