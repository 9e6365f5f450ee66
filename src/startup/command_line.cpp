/*
 * Turns the player's arguments into one action: help, a refusal carrying a problem text, choosing
 * a folder, or a course folder to play. Options count only before "--", and a lone "-" is an
 * operand. At most one operand is accepted; it is resolved against the working folder, stripped of
 * trailing separators, mapped from the settings file to its folder, and given one host separator
 * at the end.
 */
#include "startup/command_line.h"

#include "formats/course_layout.h"
#include "platform/program_path.h"
#include "platform/text.h"

namespace mirvane {

namespace {

// The host's own separator, which its paths given on the command line hold.
#if defined(_WIN32)
constexpr bool kBackslashSeparates = true;
constexpr char kHostSeparator = '\\';
#else
constexpr bool kBackslashSeparates = false;
constexpr char kHostSeparator = '/';
#endif

PlayerCommandLine Refuse(std::string problem) {
  PlayerCommandLine c;
  c.action = PlayerCommandLine::Action::Refuse;
  c.problem = std::move(problem);
  return c;
}

}  // namespace

// Arguments are acted on in order: {"-x", "--help"} is refused, while {"--help", "-x"} gives help.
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
  // With no operand and no --choose, the result keeps its default action and an empty
  // course_folder.
  if (operands.empty()) {
    if (choose) c.action = PlayerCommandLine::Action::Choose;
    return c;
  }
  if (operands.size() > 1) return Refuse("only one course folder can be given");
  const std::string& given = operands[0];
  if (given.empty()) return Refuse("the course folder is an empty text");
  // The program's path texts take "\" for a folder separator (on POSIX a
  // name may hold one), and reach no file through a control character.
  if ((!kBackslashSeparates && given.find('\\') != std::string::npos) || !IsSafePathText(given)) {
    return Refuse("the path \"" + given +
                  "\" holds a backslash or a control character, which a course folder's path "
                  "cannot hold");
  }
  std::string path = PathFromArgument(given, working_folder);
  while (path.size() > 1 && (path.ends_with('/') || path.ends_with('\\'))) path.pop_back();
  // A missing folder whose last name matches kSettingsFileName in any letter case becomes that
  // folder even when no such file exists; another existing file is refused.
  if (!files.FolderExists(path)) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = path.substr(slash + 1);
    if (LCase(name) == kSettingsFileName) {
      path = path.substr(0, slash);  // the course's settings file: its folder
    } else if (files.FileExists(path)) {
      return Refuse("\"" + given + "\" is a file: give a course folder or its " +
                    kSettingsFileName);
    }
  }
  // On POSIX, "/a/course" becomes "/a/course/".
  if (!path.ends_with('/') && !path.ends_with('\\')) path += kHostSeparator;
  c.course_folder = path;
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
