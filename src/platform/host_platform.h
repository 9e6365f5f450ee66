// The platform of the program on the host it was built for, without the
// desktop front end (mirvane-console, mirvane-report without its window),
// and what a program's main needs from the host.
#pragma once

#include <string>
#include <vector>

#include "platform/path_map.h"

#if defined(_WIN32)
#include "platform/windows_platform.h"
#else
#include "platform/posix_platform.h"
#endif

namespace mirvane {

#if defined(_WIN32)
using HostPlatform = WindowsPlatform;
#else
using HostPlatform = PosixPlatform;
#endif

// How this host's path texts reach its files: on POSIX drive C is the home
// folder (path_map.h), on Windows they are the system's paths as they stand.
PathMap HostPathMap();

// The program's arguments (without its own name) as UTF-8 texts: on Windows
// from the system's UTF-16 command line, which holds every character, where
// `argv` holds only what the ANSI code page can.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace mirvane
