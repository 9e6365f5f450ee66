// The player's command line:
//
//     mirvane [--choose] [COURSE-FOLDER | COURSE-FOLDER/mirvane.ini]
//
// Without an argument the program plays the course of its own folder, as a
// course installation holds it. With one, the course folder plays in place:
// it stands for the program's folder (`AppFolder`) in every rule: settings,
// content, the data folder's default and the programs a course names. The
// argument is a host path, absolute or relative to the working folder. A
// folder that holds no course is not refused here: start-up tells that its
// settings file is missing, naming it, as for any course installation.
// --choose asks for a course folder when none is given: the menu entry's
// command, which a file manager gives a course's mirvane.ini or folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace mirvane {

struct PlayerCommandLine {
  enum class Action { Play, Choose, Help, Refuse };
  Action action = Action::Play;
  // Play: the course folder as an absolute host path ending in "/"; empty
  // for the program's own folder.
  std::string course_folder;
  // Refuse: what is wrong, in one sentence.
  std::string problem;
};

// Exit status of a command line the player refuses.
inline constexpr int kExitBadCommandLine = 2;

// Reads the arguments after the program's name. `working_folder` is the
// absolute host path that relative paths start from.
PlayerCommandLine ReadPlayerCommandLine(const std::vector<std::string>& args, FileSystem& files,
                                        std::string_view working_folder);

// What --help prints, and what follows a refusal.
std::string PlayerUsage();

}  // namespace mirvane
