// Where a course and its learner data keep their files: the names that the
// player, the report and the tools share, each defined here once.
//
// A course folder holds the settings file and the content. Its data folder,
// "<datapath><course code>.coursedata\", holds a copy of the settings file,
// one record per learner in "tracking\", the reviewers' comment files in
// "rawdata\" and the issue reports in "issues\".
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace mirvane {

inline constexpr const char* kSettingsFileName = "mirvane.ini";

// The learner of a course that runs without a login screen; the record is
// deleted when the course is closed.
inline constexpr const char* kAnonymousUser = "anonymous_iusr_localmachine_x86";

// The folder that holds the learner data folders when the settings name none
// (the home folder's e-Learning on a POSIX host). Start-up places the report
// viewer there, beside them, and the installed report viewer reports it.
inline constexpr const char* kDefaultDataPath = "C:\\e-Learning\\";

inline constexpr std::string_view kCourseDataExtension = ".coursedata";
inline constexpr std::string_view kTrackingFolder = "tracking\\";
inline constexpr std::string_view kRecordExtension = ".tracking";
inline constexpr std::string_view kIssuesFolder = "issues\\";

// The data folder of course `code` under `datapath` (a folder text).
std::string CourseDataFolder(std::string_view datapath, std::string_view code);

// True when `folder` (a folder text) is a course's data folder: its name ends
// in ".coursedata" (any case), or it holds the settings copy or a tracking
// folder.
bool IsCourseDataFolder(FileSystem& files, std::string_view folder);

}  // namespace mirvane
