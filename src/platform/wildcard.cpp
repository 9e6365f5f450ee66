// The wildcard match of file listings, the same on every host.
#include "platform/host_file_system.h"
#include "platform/text.h"

namespace mirvane {

namespace {

std::u32string LowerChars(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(LowerChar(NextChar(text, pos)));
  return out;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Both texts are lowered per code point, so the match ignores case.
  std::u32string p = LowerChars(pattern);
  std::u32string n = LowerChars(name);
  std::size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
  while (ni < n.size()) {
    // A '?' takes any one character, even a '*' in the name.
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      // Remembers the star and where the name stood, first letting it match nothing.
      star = pi++;
      mark = ni;
    } else if (star != std::u32string::npos) {
      // On a mismatch the last star takes one more character, e.g. "a*c" against "abc": after 'b'
      // fails against 'c', the star takes 'b' and 'c' matches.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

}  // namespace mirvane
