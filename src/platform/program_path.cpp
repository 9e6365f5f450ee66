/*
 * Decides which host file a program path text names, and turns command-line arguments into
 * absolute, normalized host path texts through std::filesystem, with UTF-8 conversion on both
 * sides.
 */
#include "platform/program_path.h"

#include <filesystem>
#include <system_error>

#include "platform/text.h"
#include "platform/utf16.h"

namespace mirvane {

std::string ResolveProgramPath(std::string_view path,
                               const std::function<bool(std::string_view)>& file_exists) {
  if (file_exists(path)) return std::string(path);
  // The size must exceed 4 so that ".exe" alone is never cut to an empty name; the extension is
  // compared case-insensitively, e.g. "K1\mirvane.EXE" tries "K1\mirvane".
  if (path.size() > 4 && LCase(path.substr(path.size() - 4)) == ".exe") {
    std::string_view bare = path.substr(0, path.size() - 4);
    if (file_exists(bare)) return std::string(bare);
  }
  return std::string(path);
}

std::string PathFromArgument(std::string_view argument) {
#if defined(_WIN32)
  // "\\server\share\..." and "\\?\C:\..." are absolute as they stand, and
  // the standard library's normal form would break the latter.
  if (argument.size() > 2 && (argument[0] == '\\' || argument[0] == '/') &&
      (argument[1] == '\\' || argument[1] == '/')) {
    return std::string(argument);
  }
#endif
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(argument), error);
  // When absolute() fails, the argument is kept as given and only normalized.
  if (error) path = PathFromUtf8(argument);
  return Utf8FromPath(path.lexically_normal());
}

std::string PathFromArgument(std::string_view argument, std::string_view working_folder) {
  // When the argument is absolute, operator/ drops the working folder and keeps the argument.
  return Utf8FromPath((PathFromUtf8(working_folder) / PathFromUtf8(argument)).lexically_normal());
}

}  // namespace mirvane
