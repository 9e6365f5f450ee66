// mirvane-scenario: runs a course installation without a display, from a
// scenario file, and prints what the program does (scenario_runner.h).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_ui.h"
#include "platform/host_platform.h"
#include "platform/utf16.h"
#include "scenario/scenario_runner.h"

// Takes the course folder and the scenario file as the first two arguments that are not
// "--keep-drives", which may stand anywhere; a third such argument is a usage error. A scenario of
// "-" is read from standard input. Otherwise the file is opened in binary, so lines keep their CR,
// which RunScenario strips. Exit status 2 means bad arguments or an unreadable file; anything else
// is RunScenario's own status.
int main(int argc, char** argv) {
  mirvane::UseStandardStreamsAsUtf8Bytes();
  mirvane::ScenarioOptions options;
  const std::string* course = nullptr;
  const std::string* scenario = nullptr;
  const std::vector<std::string> args = mirvane::ProgramArguments(argc, argv);
  for (const std::string& arg : args) {
    if (arg == "--keep-drives") {
      options.keep_drives = true;
    } else if (course == nullptr) {
      course = &arg;
    } else if (scenario == nullptr) {
      scenario = &arg;
    } else {
      course = nullptr;
      break;
    }
  }
  if (course == nullptr || scenario == nullptr) {
    std::cerr << "usage: mirvane-scenario [--keep-drives] COURSE_FOLDER SCENARIO_FILE\n"
              << "  SCENARIO_FILE may be - for standard input\n";
    return 2;
  }
  if (*scenario == "-") return mirvane::RunScenario(*course, std::cin, std::cout, options);
  std::ifstream file(mirvane::PathFromUtf8(*scenario), std::ios::binary);
  if (!file) {
    std::cerr << "mirvane-scenario: cannot read " << *scenario << "\n";
    return 2;
  }
  return mirvane::RunScenario(*course, file, std::cout, options);
}
