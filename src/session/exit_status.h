// The exit statuses the program ends with, besides 0 (a run that ended as
// meant) and 1 (the course code or the record folder is missing).
#pragma once

namespace mirvane {

// The settings file is missing or unreadable: the program ended with a
// message naming the file before any window opened.
inline constexpr int kExitNoSettings = 2;

// The learner closed the course but its last record write (the time spent)
// failed: the learner was told, and whoever started the program can see it.
inline constexpr int kExitNotSaved = 3;

}  // namespace mirvane
