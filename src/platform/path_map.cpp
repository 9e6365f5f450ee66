/*
 * Turns a Windows-style path text into a host path: the start of the text picks a base (network
 * root, drive root, host root or drive C), then the rest is rebuilt part by part, dropping empty
 * and "." parts and letting ".." remove the last kept part. A map made by AsIs returns every text
 * unchanged.
 */
#include "platform/path_map.h"

#include <cctype>
#include <utility>
#include <vector>

namespace mirvane {

PathMap::PathMap(std::function<std::string(char)> drive_root, std::string root, char separator)
    : drive_root_(std::move(drive_root)), root_(std::move(root)), separator_(separator) {}

PathMap PathMap::AsIs() {
  PathMap map([](char letter) { return std::string(1, letter) + ":"; }, "/", '\\');
  map.as_is_ = true;
  return map;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The next folder or file name of `rest` from `i` on, skipping separators.
std::string_view NextPart(std::string_view rest, std::size_t& i) {
  while (i < rest.size() && IsSeparator(rest[i])) ++i;
  std::size_t start = i;
  while (i < rest.size() && !IsSeparator(rest[i])) ++i;
  return rest.substr(start, i - start);
}

// The root of a text that begins with two separators: "\\server\share",
// "\\?\C:" or "\\?\UNC\server\share"; `i` is left after it.
std::string NetworkRoot(std::string_view path, std::size_t& i, char separator) {
  i = 2;
  std::string root(2, separator);
  std::string_view first = NextPart(path, i);
  root += first;
  int more = 1;  // the share after the server
  if (first == "?" || first == ".") {
    std::size_t probe = i;
    std::string_view next = NextPart(path, probe);
    // Example: "\\server\share\a" keeps one more part, giving root "\\server\share";
    // "\\?\UNC\server\share\a" keeps three (UNC, server, share).
    more = next == "UNC" || next == "unc" ? 3 : 1;
  }
  for (int k = 0; k < more && i < path.size(); ++k) {
    root += separator;
    root += NextPart(path, i);
  }
  return root;
}

}  // namespace

std::string PathMap::ToHost(std::string_view path) const {
  if (as_is_) return std::string(path);
  std::string base;
  std::string_view rest = path;
  if (keep_network_paths_ && rest.size() > 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
    std::size_t after = 0;
    base = NetworkRoot(rest, after, separator_);
    rest.remove_prefix(after);
  } else if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    // The letter is upper-cased before the drive function sees it, so "d:\x" asks for 'D'.
    base = drive_root_(static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '/') {
    base = root_;
  } else {
    base = drive_root_('C');
  }

  // Resolve "." and ".." by the text alone, as Windows does.
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::string_view part = NextPart(rest, i);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing kept is dropped, so "C:\..\a" maps to drive C's root plus "a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  // A trailing separator is kept only when some part remains, so "C:\" gives the bare drive root.
  bool trailing = !rest.empty() && IsSeparator(rest.back()) && !parts.empty();

  while (base.size() > 1 && IsSeparator(base.back())) base.pop_back();
  std::string out = base;
  for (std::string_view part : parts) {
    if (out.empty() || out.back() != separator_) out += separator_;
    out += part;
  }
  if (trailing && (out.empty() || out.back() != separator_)) out += separator_;
  return out;
}

PathMap PosixPathMap(std::string home) {
  return PathMap(
      [home = std::move(home)](char letter) -> std::string {
        if (letter == 'C') return home;
        return std::string("/mnt/") + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
      },
      "/");
}

}  // namespace mirvane
