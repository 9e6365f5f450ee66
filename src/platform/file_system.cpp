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
  return "unknown";
}

bool IsSafePathText(std::string_view path) {
  std::size_t pos = 0;
  while (pos < path.size()) {
    char32_t c = NextChar(path, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  }
  return true;
}

TextRead ReadTextFile(FileSystem& files, std::string_view path, TextEncoding encoding) {
  FileRead read = files.ReadFile(path);
  if (read.status != FileStatus::Ok) return {read.status, {}};
  return {FileStatus::Ok, DecodeText(read.bytes, encoding)};
}

FileStatus WriteTextFile(FileSystem& files, std::string_view path, std::string_view text) {
  return files.WriteFile(path, EncodeText(text));
}

}  // namespace mirvane
