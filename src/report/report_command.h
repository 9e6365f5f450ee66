// The command line of mirvane-report: which folder, which outputs, and the
// exit status. Shared by the program without a window and the one with.
//
//   mirvane-report [FOLDER] [--csv FILE] [--html FILE] [--json FILE] [--text]
//
// FOLDER is a course data folder or a folder of them; without it, the folder
// the program lies in (start-up places the program beside the data folders;
// the installed program stands in the default one, ViewerFolder).
// FILE "-" is standard output. Without an output option the report opens its
// window when there is a display (and the program has one), else prints a
// summary.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/course_reading.h"
#include "report/report_model.h"

namespace mirvane::report {

enum ExitStatus : int {
  kExitOk = 0,        // the report was made and every file read
  kExitProblems = 1,  // the report was made; some files or folders were skipped (listed)
  kExitNoReport = 2,  // no report: bad arguments, no data folder found, an output not written
};

struct CommandLine {
  std::string folder;  // empty: the program's folder
  std::string csv, html, json;
  bool text = false;
  bool help = false;
  std::string error;  // why the arguments cannot be used
  bool HasOutput() const { return !csv.empty() || !html.empty() || !json.empty() || text; }
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The folder the viewer counts as its own, where it reads its "brevant.ini"
// and whose data folders it reports by default: the folder its program file
// lies in (`program_folder`, a host path), where start-up placed it beside
// the data folders. The installed program lies apart from any data, in the
// system's program folder, so it stands where start-up places the viewer for
// a course that names no data folder: kDefaultDataPath (~/e-Learning/).
std::string ViewerFolder(const std::string& program_folder);

extern const char* const kUsage;

// The regional formats tried on the dates of the records: the ones set in
// the viewer's own "brevant.ini" beside the program (keys shortdate,
// longtime, am, pm), then this computer's, then the player's defaults.
std::vector<RegionalFormat> DateFormats(const Platform& platform);

struct Session {
  std::vector<std::string> folders;  // the course data folders read
  ReadOptions options;
  Report report;
};

// Finds the data folders and reads them. False (with a message on `err`)
// when there is none.
bool ReadSession(const Platform& platform, const CommandLine& command, Session& session,
                 std::ostream& err);

// Writes the outputs the command line asks for; kExitNoReport when one
// cannot be written or would lie inside a data folder.
int WriteOutputs(const Platform& platform, const CommandLine& command, const Session& session,
                 std::ostream& out, std::ostream& err);

// Each problem as one line "path: message".
void WriteProblems(const Report& report, std::ostream& err);

// The date and time now, as the report shows it.
std::string MadeText(const Platform& platform);

// The whole command for a program without a window: read, write, tell.
int RunReportCommand(const Platform& platform, const CommandLine& command, std::ostream& out,
                     std::ostream& err);

}  // namespace mirvane::report
