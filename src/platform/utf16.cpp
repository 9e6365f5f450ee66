/*
 * Converts between UTF-8 and UTF-16 one code point at a time, splitting code points above U+FFFF
 * into surrogate pairs and joining them back, and builds std::filesystem paths from UTF-8 through
 * char8_t so the host's narrow code page is never involved.
 */
#include "platform/utf16.h"

#include "platform/text.h"

namespace mirvane {

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  // One UTF-16 unit per byte is an upper bound, since a code point never needs more units than its
  // UTF-8 bytes.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = NextChar(text, pos);
    if (c >= 0x10000) {
      // E.g. U+1F600: 0xF600 splits into high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 =
      // 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Reverses the split: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);  // a lone surrogate comes out as U+FFFD
  }
  return out;
}

std::filesystem::path PathFromUtf8(std::string_view text) {
#if defined(_WIN32)
  // The standard library reads "\\?\C:\x" as a root "\\?" and a name "C:":
  // the same path without its "\\?\".
  if (text.size() >= 6 && text.starts_with("\\\\?\\") && text[5] == ':') text.remove_prefix(4);
#endif
  // A u8string makes the path read the bytes as UTF-8 on every host.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace mirvane
