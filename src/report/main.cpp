// mirvane-report without a window: the learners' progress in the course data
// folders as CSV, HTML, JSON or a summary (report_command.h).
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_ui.h"
#include "platform/host_platform.h"
#include "report/report_command.h"

int main(int argc, char** argv) {
  mirvane::UseStandardStreamsAsUtf8Bytes();
  std::vector<std::string> args = mirvane::ProgramArguments(argc, argv);
  mirvane::report::CommandLine command = mirvane::report::ParseCommandLine(args);
  mirvane::HostPlatform host(mirvane::report::ViewerFolder(mirvane::RunningProgramFolder()));
  return mirvane::report::RunReportCommand(host.platform(), command, std::cout, std::cerr);
}
