#include "report/course_folders.h"

#include "formats/course_layout.h"

namespace mirvane::report {

namespace {

std::string WithSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

}  // namespace

std::vector<std::string> FindCourseFolders(FileSystem& files, const std::string& folder) {
  if (!files.FolderExists(folder)) return {};
  const std::string f = WithSeparator(folder);
  if (IsCourseDataFolder(files, f)) return {f};
  std::vector<std::string> found;
  for (const std::string& name : files.ListFolders(f, "*" + std::string(kCourseDataExtension))) {
    found.push_back(f + name + '/');
  }
  return found;
}

}  // namespace mirvane::report
