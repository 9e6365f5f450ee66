/*
 * Builds the path of a course's data folder and tells whether a folder is one, either by its name
 * or by the files it holds.
 */
#include "formats/course_layout.h"

#include "platform/text.h"

namespace mirvane {

namespace {

// Makes sure the text ends in a separator so names can be appended; an empty text becomes a lone
// backslash.
std::string WithSeparator(std::string_view folder) {
  std::string f(folder);
  if (f.empty() || (f.back() != '/' && f.back() != '\\')) f += '\\';
  return f;
}

// The last name of a folder text, without its trailing separator.
std::string_view LastName(std::string_view folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  // For example, "C:\d\X.coursedata\" loses its trailing separator and yields "X.coursedata".
  const std::size_t slash = folder.find_last_of("/\\");
  return slash == std::string_view::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

// No separator is inserted, so `datapath` must end in one: "C:\e-Learning\" and "abc" give
// "C:\e-Learning\abc.coursedata\".
std::string CourseDataFolder(std::string_view datapath, std::string_view code) {
  std::string folder(datapath);
  folder += code;
  folder += kCourseDataExtension;
  folder += '\\';
  return folder;
}

bool IsCourseDataFolder(FileSystem& files, std::string_view folder) {
  // The name test runs first, and the file-system checks run only when it fails.
  const std::string f = WithSeparator(folder);
  return EndsWith(LCase(LastName(folder)), kCourseDataExtension) ||
         files.FileExists(f + kSettingsFileName) || files.FolderExists(f + std::string(kTrackingFolder));
}

}  // namespace mirvane
