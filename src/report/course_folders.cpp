/*
 * Works out which course data folders a folder given to the report stands for: the folder itself
 * when it is a course data folder, otherwise its subfolders matching the course data extension,
 * each returned with a trailing separator.
 */
#include "report/course_folders.h"

#include "formats/course_layout.h"

namespace mirvane::report {

namespace {

// The separator the folder text is written with: "\\" in a Windows path.
char SeparatorOf(const std::string& folder) {
  // A backslash only when the text has backslashes and no forward slash: "C:\data" gives '\\',
  // while "C:\data/x" and the empty text give '/'.
  return folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? '\\' : '/';
}

std::string WithSeparator(std::string folder) {
  // A separator is added only when none ends the text, so "a\" stays as it is and "a" becomes
  // "a/".
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += SeparatorOf(folder);
  return folder;
}

}  // namespace

std::vector<std::string> FindCourseFolders(FileSystem& files, const std::string& folder) {
  if (!files.FolderExists(folder)) return {};
  const std::string f = WithSeparator(folder);
  if (IsCourseDataFolder(files, f)) return {f};
  std::vector<std::string> found;
  // Each subfolder name is joined to the folder and closed with that folder's own separator, so
  // every result ends in a separator.
  for (const std::string& name : files.ListFolders(f, "*" + std::string(kCourseDataExtension))) {
    found.push_back(f + name + SeparatorOf(f));
  }
  return found;
}

}  // namespace mirvane::report
