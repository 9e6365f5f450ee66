// Which course data folders a folder given to the report stands for.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace mirvane::report {

// `folder` itself when it is a course data folder (IsCourseDataFolder);
// otherwise its subfolders whose names end in ".coursedata" (any case),
// sorted by name; nothing when it is no folder. Each is returned as a folder
// text ending in a separator. Only lists: nothing is opened for writing.
std::vector<std::string> FindCourseFolders(FileSystem& files, const std::string& folder);

}  // namespace mirvane::report
