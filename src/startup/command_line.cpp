#include "startup/command_line.h"

#include "platform/text.h"
#include "formats/course_layout.h"

namespace mirvane {

namespace {

// The absolute path of `path` with "." and ".." stepped through by the text
// alone and repeated "/" made one, so that messages name the folder plainly.
std::string AbsolutePath(std::string_view path, std::string_view working_folder) {
  std::string joined = path.starts_with('/') ? std::string(path)
                                              : std::string(working_folder) + "/" + std::string(path);
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string name = joined.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& name : names) out += "/" + name;
  return out.empty() ? "/" : out;
}

PlayerCommandLine Refuse(std::string problem) {
  PlayerCommandLine c;
  c.action = PlayerCommandLine::Action::Refuse;
  c.problem = std::move(problem);
  return c;
}

}  // namespace

PlayerCommandLine ReadPlayerCommandLine(const std::vector<std::string>& args, FileSystem& files,
                                        std::string_view working_folder) {
  std::vector<std::string> operands;
  bool options_end = false;
  bool choose = false;
  for (const std::string& a : args) {
    if (!options_end && a == "--") {
      options_end = true;
    } else if (!options_end && a == "--choose") {
      choose = true;
    } else if (!options_end && (a == "--help" || a == "-h")) {
      PlayerCommandLine c;
      c.action = PlayerCommandLine::Action::Help;
      return c;
    } else if (!options_end && a.size() > 1 && a[0] == '-') {
      return Refuse("unknown option " + a);
    } else {
      operands.push_back(a);
    }
  }
  PlayerCommandLine c;
  if (operands.empty()) {
    if (choose) c.action = PlayerCommandLine::Action::Choose;
    return c;
  }
  if (operands.size() > 1) return Refuse("only one course folder can be given");
  const std::string& given = operands[0];
  if (given.empty()) return Refuse("the course folder is an empty text");
  // The program's path texts take "\" for a folder separator, and reach no
  // file through a control character.
  if (given.find('\\') != std::string::npos || !IsSafePathText(given)) {
    return Refuse("the path \"" + given +
                  "\" holds a backslash or a control character, which a course folder's path "
                  "cannot hold");
  }
  std::string path = AbsolutePath(given, working_folder);
  if (!files.FolderExists(path)) {
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (LCase(name) == kSettingsFileName) {
      path = path.substr(0, slash);  // the course's settings file: its folder
    } else if (files.FileExists(path)) {
      return Refuse("\"" + given + "\" is a file: give a course folder or its " +
                    kSettingsFileName);
    }
  }
  c.course_folder = path.ends_with('/') ? path : path + "/";
  return c;
}

std::string PlayerUsage() {
  return std::string("Usage: mirvane [--choose] [COURSE-FOLDER | COURSE-FOLDER/") +
         kSettingsFileName +
         "]\n"
         "Plays the course in COURSE-FOLDER where it lies (a read-only folder too); without\n"
         "an argument, the course in the program's own folder. Learner data goes to the\n"
         "data folder that the course's settings name (by default ~/e-Learning/).\n"
         "  --choose  ask for a course folder when none is given\n";
}

}  // namespace mirvane
