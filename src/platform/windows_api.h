// <windows.h> for the Windows host's own files, without the macros that
// would rename the program's functions (MessageBox, DeleteFile, CopyFile),
// and the conversion of texts at the system's edge: UTF-8 inside the
// program, UTF-16 in every call into the system (the W functions only).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox
#undef DeleteFile
#undef CopyFile

#include <string>
#include <string_view>

#include "platform/utf16.h"

namespace mirvane {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

inline std::wstring WideFromUtf8(std::string_view text) {
  std::u16string units = Utf16FromUtf8(text);
  return std::wstring(units.begin(), units.end());
}

inline std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

// Closes a handle of the system when it goes.
class WindowsHandle {
 public:
  explicit WindowsHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~WindowsHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes now; false when the system reports a failure (a write that did not reach the disk).
  bool Close() {
    HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return h == INVALID_HANDLE_VALUE || h == nullptr || ::CloseHandle(h) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace mirvane
