// mirvane-report without a window: the learners' progress in the course data
// folders as CSV, HTML, JSON or a summary (report_command.h).
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "report/report_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  mirvane::report::CommandLine command = mirvane::report::ParseCommandLine(args);
  mirvane::PosixPlatform host(mirvane::report::ViewerFolder(mirvane::RunningProgramFolder()));
  return mirvane::report::RunReportCommand(host.platform(), command, std::cout, std::cerr);
}
