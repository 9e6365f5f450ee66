// The platform of the program on a Windows host without the desktop front
// end: real files, clock, regional formats and programs of the system;
// message boxes and windows on the console. Path texts are Windows paths and
// reach the system as they stand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mirvane {

class WindowsPlatform {
 public:
  WindowsPlatform();
  // A program whose folder (FileSystem::ProgramFolder) is `program_folder`, a
  // path text: the course folder it was started on.
  explicit WindowsPlatform(std::string program_folder);
  ~WindowsPlatform();
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  Platform platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The running program file, and its folder as a path text ending in "\".
std::string RunningProgramPath();
std::string RunningProgramFolder();

// Starts the program file at a host path without waiting for it, its window
// as asked; false when it could not be started.
bool StartProgramDetached(const std::string& host_path, const std::vector<std::string>& args = {},
                          ProgramWindow window = ProgramWindow::Normal);

// The command line that gives `args` to a program as its own arguments, each
// quoted the way programs on Windows split their command line.
std::wstring CommandLineText(const std::string& program, const std::vector<std::string>& args);

// The clock of the host, with the user's regional formats.
std::unique_ptr<Clock> MakeSystemClock();

// The user's regional formats (the system's locale settings).
RegionalFormat HostRegionalFormat();

}  // namespace mirvane
