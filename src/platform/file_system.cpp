/*
 * Helpers shared by every FileSystem implementation: status texts for messages, checks that a path
 * text or a name may reach the host, and text reading and writing that convert between the
 * program's code page and the bytes of ReadFile and WriteFile.
 */
#include "platform/file_system.h"

#include "platform/text.h"

namespace mirvane {

const char* FileStatusText(FileStatus status) {
  switch (status) {
    case FileStatus::Ok: return "ok";
    case FileStatus::NotFound: return "file not found";
    case FileStatus::PathNotFound: return "path not found";
    case FileStatus::AccessDenied: return "access denied";
    case FileStatus::AlreadyExists: return "already exists";
    case FileStatus::IoError: return "input/output error";
    case FileStatus::Locked: return "locked by another writer";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

bool IsSafePathText(std::string_view path) {
  std::size_t pos = 0;
  while (pos < path.size()) {
    char32_t c = NextChar(path, pos);
    // NextChar moves pos past the character it returns. C0 below 0x20, DEL at 0x7F and C1 up to
    // 0x9F are refused.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  }
  return true;
}

bool IsDeviceName(std::string_view name) {
  // The part before the first dot, without trailing spaces, decides.
  std::string base = LCase(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (base == device) return true;
  }
  // Example: "LPT1.txt" gives base "lpt1" and remainder "1", which is a device. "com10" leaves
  // "10", which is not. The superscripts are compared as whole UTF-8 texts.
  if (!base.starts_with("com") && !base.starts_with("lpt")) return false;
  const std::string_view digit = std::string_view(base).substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') ||
         digit == "\u00b9" || digit == "\u00b2" || digit == "\u00b3";
}

TextRead ReadTextFile(FileSystem& files, std::string_view path, TextEncoding encoding) {
  FileRead read = files.ReadFile(path);
  // A failed read passes its status on with empty text, and decoding happens only on success.
  if (read.status != FileStatus::Ok) return {read.status, {}};
  return {FileStatus::Ok, DecodeText(read.bytes, encoding)};
}

FileStatus WriteTextFile(FileSystem& files, std::string_view path, std::string_view text) {
  return files.WriteFile(path, EncodeText(text));
}

}  // namespace mirvane
