// Which course data folders a folder given to the report stands for.
#pragma once

#include <string>
#include <vector>

namespace mirvane::report {

// `host_folder` itself when it is a course data folder (it holds
// "mirvane.ini" or "tracking", or its name ends in ".coursedata"); otherwise
// its subfolders whose names end in ".coursedata" (any case), sorted by name.
// Each folder is returned as an absolute host path ending in "/". Only lists:
// nothing is opened for writing.
std::vector<std::string> FindCourseFolders(const std::string& host_folder);

}  // namespace mirvane::report
