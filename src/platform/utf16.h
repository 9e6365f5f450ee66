// Texts at the edge of a host whose system calls take UTF-16 (Windows), and
// host paths of the standard library, from and to the program's UTF-8.
//
// The program holds every text as UTF-8; only the call into the system sees
// UTF-16. A path text that is not valid UTF-8 would reach another file than
// the one it names once its bad bytes became U+FFFD: callers that open files
// refuse such texts (IsValidUtf8) before converting.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mirvane {

// Each character as one or two UTF-16 units; a malformed byte becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// A lone surrogate (Windows allows them in file names) becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// A host path of the standard library from a UTF-8 text and back, on every
// host: on Windows a narrow path text would go through the ANSI code page
// (and a "\\?\" before a drive letter is left out, which the standard
// library does not read).
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace mirvane
