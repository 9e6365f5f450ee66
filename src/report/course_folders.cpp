#include "report/course_folders.h"

#include <algorithm>
#include <filesystem>

#include "platform/text.h"

namespace mirvane::report {

namespace {

namespace fs = std::filesystem;

bool IsCourseFolderName(const std::string& name) { return EndsWith(LCase(name), ".coursedata"); }

bool HoldsEntry(const fs::path& folder, std::string_view name) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (LCase(it->path().filename().string()) == name) return true;
  }
  return false;
}

std::string FolderText(const fs::path& p) {
  std::string text = p.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace

std::vector<std::string> FindCourseFolders(const std::string& host_folder) {
  std::error_code error;
  fs::path folder = fs::absolute(host_folder, error).lexically_normal();
  if (error || !fs::is_directory(folder, error)) return {};
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();
  if (IsCourseFolderName(name) || HoldsEntry(folder, "mirvane.ini") ||
      HoldsEntry(folder, "tracking")) {
    return {FolderText(folder)};
  }
  std::vector<std::string> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code e;
    if (it->is_directory(e) && IsCourseFolderName(it->path().filename().string())) {
      found.push_back(FolderText(it->path()));
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace mirvane::report
