/*
 * Runs mirvane-report without a window. ParseCommandLine turns the arguments into a CommandLine.
 * RunReportCommand rejects bad arguments or prints the usage, then ReadSession finds the course
 * data folders and reads them with the date formats of DateFormats. WriteOutputs then writes the
 * outputs asked for. Problems go to the error stream before any output is written, file outputs
 * are written on their own threads, and a file inside a data folder is refused. The status is 2
 * when there is no report or an output fails, 1 when files were skipped, else 0.
 */
#include "report/report_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <sstream>
#include <thread>

#include "formats/course_layout.h"
#include "formats/settings_file.h"
#include "platform/codepage.h"
#include "platform/installation.h"
#include "platform/program_path.h"
#include "platform/text.h"
#include "platform/utf16.h"
#include "report/course_folders.h"
#include "report/date_reading.h"
#include "report/report_writers.h"

namespace mirvane::report {

const char* const kUsage =
    "usage: mirvane-report [FOLDER] [--csv FILE] [--html FILE] [--json FILE] [--text]\n"
    "  FOLDER  a course data folder (<code>.coursedata) or a folder of them;\n"
    "          by default the folder the program lies in (installed: ~/e-Learning)\n"
    "  FILE    where the output goes; - for standard output\n"
    "  --text  a summary on standard output (the default without a window)\n"
    "exit status: 0 report made, 1 report made with files skipped (listed on\n"
    "standard error), 2 no report\n";

std::string ViewerFolder(const std::string& program_folder) {
  // An empty InstalledDataFolder result means the program is not installed, so the folder it lies
  // in is its own; otherwise the viewer stands in kDefaultDataPath.
  return InstalledDataFolder(program_folder).empty() ? program_folder : kDefaultDataPath;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* target = a == "--csv" ? &c.csv : a == "--html" ? &c.html : a == "--json" ? &c.json : nullptr;
    if (target != nullptr) {
      // A missing or empty file name stops parsing at once, so later arguments are neither read
      // nor checked.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        c.error = a + " needs a file name";
        return c;
      }
      *target = args[++i];
    } else if (a == "--text") {
      c.text = true;
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a.size() > 1 && a[0] == '-') {
      c.error = "unknown option " + a;
      return c;
    } else if (c.folder.empty()) {
      c.folder = a;
    } else {
      c.error = "only one folder can be given";
      return c;
    }
  }
  // Counts the outputs aimed at standard output; for example "--csv - --text" gives 2 and is
  // refused, since their texts would mix.
  int to_stdout = (c.csv == "-") + (c.html == "-") + (c.json == "-") + (c.text ? 1 : 0);
  if (to_stdout > 1) c.error = "only one output can go to standard output";
  return c;
}

std::vector<RegionalFormat> DateFormats(const Platform& platform) {
  std::vector<RegionalFormat> formats;
  const RegionalFormat& host = platform.clock.Regional();
  const std::string ini = platform.files.ProgramFolder() + "brevant.ini";
  TextRead read = ReadTextFile(platform.files, ini, TextEncoding::Detect);
  if (read.status == FileStatus::Ok) {
    RegionalFormat own = host;
    bool any = false;
    const auto set = [&](const char* key, std::string& field) {
      std::string v = FindSetting(read.text, key);
      if (!v.empty()) {
        field = v;
        any = true;
      }
    };
    set("shortdate", own.short_date);
    set("longtime", own.long_time);
    set("am", own.am);
    set("pm", own.pm);
    // The viewer's own format comes first only when the ini sets at least one of the four keys;
    // any key it leaves unset keeps this computer's value.
    if (any) formats.push_back(own);
  }
  // This computer's format and then the default RegionalFormat always follow, so the list is never
  // empty.
  formats.push_back(host);
  formats.push_back(RegionalFormat{});
  return formats;
}

bool ReadSession(const Platform& platform, const CommandLine& command, Session& session,
                 std::ostream& err) {
  const std::string folder = command.folder.empty() ? platform.files.ProgramFolder()
                                                    : PathFromArgument(command.folder);
  session.folders = FindCourseFolders(platform.files, folder);
  if (session.folders.empty()) {
    err << "mirvane-report: no course data folder (<code>.coursedata) in "
        << (command.folder.empty() ? platform.files.DisplayPath(folder) : command.folder) << "\n";
    return false;
  }
  session.options.date_formats = DateFormats(platform);
  session.report = ReadReport(platform, session.folders, session.options);
  return true;
}

std::string MadeText(const Platform& platform) { return IsoText(platform.clock.Now()); }

namespace {

// True when `file` would lie inside one of the data folders. On Windows the
// separator is "\\" and names compare without regard to case.
bool InsideDataFolder(const std::string& file, const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  auto text = [](const fs::path& path) {
    std::string t = Utf8FromPath(path);
#if defined(_WIN32)
    t = LCase(t);
#endif
    return t;
  };
  std::error_code error;
  // weakly_canonical resolves ".", ".." and symbolic links in the parts that exist, so a path that
  // steps out of a data folder and back in still counts as inside; the error_code overloads do not
  // throw.
  const std::string target = text(fs::weakly_canonical(fs::absolute(PathFromUtf8(file), error), error));
  for (const std::string& folder : folders) {
    std::string f = text(fs::weakly_canonical(PathFromUtf8(folder), error));
    if (f.empty()) continue;  // not a folder here: nothing lies inside it
    // A trailing separator keeps "/d/abc/x" from matching the folder "/d/ab": only "/d/ab/" is a
    // prefix of files inside it.
    if (f.back() != '/' && f.back() != static_cast<char>(fs::path::preferred_separator)) {
      f += static_cast<char>(fs::path::preferred_separator);
    }
    if (target.starts_with(f)) return true;
  }
  return false;
}

bool WriteOutput(const std::string& file, const std::vector<std::string>& folders, std::ostream& out,
                 std::ostream& err, const std::function<void(std::ostream&)>& write) {
  if (file == "-") {
    write(out);
    out.flush();
    // The result is the stream's state after the flush, so a failed write to standard output also
    // counts as a failure.
    return static_cast<bool>(out);
  }
  if (InsideDataFolder(file, folders)) {
    err << "mirvane-report: " << file
        << " lies inside a data folder, which the report never writes to\n";
    return false;
  }
  std::ofstream stream(PathFromUtf8(file), std::ios::binary | std::ios::trunc);
  if (stream) write(stream);
  // Closing before the check makes a failed final flush count as a write failure too.
  stream.close();
  if (!stream) {
    err << "mirvane-report: cannot write " << file << "\n";
    return false;
  }
  return true;
}

}  // namespace

int WriteOutputs(const Platform& platform, const CommandLine& command, const Session& session,
                 std::ostream& out, std::ostream& err) {
  const Report& report = session.report;
  const std::string made = MadeText(platform);
  struct Output {
    const std::string* file;
    std::function<void(std::ostream&)> write;
  };
  // The lambdas capture report and made by reference; both stay valid because every thread is
  // joined before this function returns.
  const Output outputs[] = {
      {&command.csv, [&](std::ostream& s) { WriteCsv(report, s); }},
      {&command.html, [&](std::ostream& s) { WriteHtml(report, made, s); }},
      {&command.json, [&](std::ostream& s) { WriteJson(report, s); }},
  };
  // Files are written side by side (each only reads the report); standard
  // output and the messages stay in this thread, in order.
  std::ostringstream messages[3];
  // Outputs not asked for count as written; each thread sets only its own element, so no lock is
  // needed.
  bool written[3] = {true, true, true};
  std::vector<std::thread> writers;
  for (int i = 0; i < 3; ++i) {
    const Output& o = outputs[i];
    if (o.file->empty()) continue;
    if (*o.file == "-") {
      // ParseCommandLine lets at most one output use standard output, so this write runs once at
      // most and never beside another.
      written[i] = WriteOutput(*o.file, session.folders, out, err, o.write);
    } else {
      // i is captured by value because the loop moves on. Errors go to the thread's own messages
      // stream, not err, so lines from different threads never interleave.
      writers.emplace_back([&, i] {
        written[i] = WriteOutput(*outputs[i].file, session.folders, out, messages[i], outputs[i].write);
      });
    }
  }
  for (std::thread& w : writers) w.join();
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    err << messages[i].str();
    ok = ok && written[i];
  }
  // The text summary comes after the files, and it is also written when no output option was
  // given.
  if (command.text || !command.HasOutput()) WriteText(report, out);
  // A failed output outranks skipped files: the status is 2 even when problems exist.
  if (!ok) return kExitNoReport;
  return report.problems.empty() ? kExitOk : kExitProblems;
}

void WriteProblems(const Report& report, std::ostream& err) {
  for (const Problem& p : report.problems) err << p.path << ": " << p.message << "\n";
}

int RunReportCommand(const Platform& platform, const CommandLine& command, std::ostream& out,
                     std::ostream& err) {
  // Argument errors are checked before --help, so a bad argument beside --help still fails with
  // status 2.
  if (!command.error.empty()) {
    err << "mirvane-report: " << command.error << "\n" << kUsage;
    return kExitNoReport;
  }
  if (command.help) {
    out << kUsage;
    return kExitOk;
  }
  Session session;
  if (!ReadSession(platform, command, session, err)) return kExitNoReport;
  WriteProblems(session.report, err);
  return WriteOutputs(platform, command, session, out, err);
}

}  // namespace mirvane::report
