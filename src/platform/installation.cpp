/*
 * Finds the installed data folder by text from the program's folder, then confirms with stat that
 * it is a real folder.
 */
#include "platform/installation.h"

#include <sys/stat.h>

namespace mirvane {

std::string InstalledDataFolder(std::string_view program_folder) {
  std::string folder(program_folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  // Example: "/usr/bin/" trims to "/usr/bin", whose last name is "bin", giving
  // "/usr/share/mirvane/".
  if (slash == std::string::npos || folder.substr(slash + 1) != "bin") return {};
  const std::string data = folder.substr(0, slash) + "/share/mirvane/";
  struct stat st {};
  if (::stat(data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return data;
}

}  // namespace mirvane
