// The settings file "mirvane.ini" of a course folder: key=value items read
// item-wise (item_reader.h).
//
// Every value is read at the moment it is needed: each call reads the whole
// file again, so an edit takes effect at the next read.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_system.h"

namespace mirvane {

// The settings file could not be read; the program cannot go on without it.
class SettingsFileError : public std::runtime_error {
 public:
  SettingsFileError(std::string path, FileStatus status);
  const std::string& path() const { return path_; }
  FileStatus status() const { return status_; }

 private:
  std::string path_;
  FileStatus status_;
};

// The value of the last entry for `key` in settings text `text`: the entry
// "key=...", the key compared exactly, with no trimming or case folding; the
// empty text when there is none.
std::string FindSetting(std::string_view text, std::string_view key);

// The text of the settings file in `folder` (a folder text ending in a
// separator). Throws SettingsFileError, naming the file as the host shows
// it, when the file cannot be read.
std::string ReadSettingsText(FileSystem& files, std::string_view folder);

// A settings file read once for one operation that reads many values (the
// progress string reads a count for every lesson path). Read(key) gives what
// FindSetting on the file's text gives, throwing the same error when the
// file cannot be read; the file is read at the first Read. It must go with
// the operation that made it, so that the next operation sees any edit of
// the file.
class SettingsFile {
 public:
  SettingsFile(FileSystem& files, std::string folder)
      : files_(files), folder_(std::move(folder)) {}
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  std::string Read(std::string_view key);

 private:
  FileSystem& files_;
  std::string folder_;
  std::string text_;
  // The value of each key's last entry, by the text before the entry's first
  // "="; nothing until the file is read.
  std::optional<std::unordered_map<std::string_view, std::string_view>> entries_;  // into text_
};

}  // namespace mirvane
