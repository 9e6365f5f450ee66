// The program as installed on the system, apart from any course.
//
// The package puts the programs in <prefix>/bin/ (/usr/bin/) and what they
// bring, such as the Flash emulator, in <prefix>/share/mirvane/. A program
// anywhere else (a build folder, a course installation with the program in
// it) is not installed: it keeps everything beside itself.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

// The installed data folder of a program whose file lies in the host folder
// `program_folder`, as a host path ending in "/"; empty when the program is
// not installed (its folder is not a "bin" beside "share/mirvane").
std::string InstalledDataFolder(std::string_view program_folder);

}  // namespace mirvane
