/*
 * Reads key=value settings from a course folder's settings file. FindSetting scans settings text
 * item by item for one key on each call, while SettingsFile reads the file once, indexes every
 * item and answers later reads from that index. Both let the last matching entry win.
 * ReadSettingsText is the shared file step and throws when the file cannot be read.
 */
#include "formats/settings_file.h"

#include <utility>

#include "formats/course_layout.h"
#include "formats/item_reader.h"

namespace mirvane {

SettingsFileError::SettingsFileError(std::string path, FileStatus status)
    : std::runtime_error("cannot read the settings file " + path + " (" + FileStatusText(status) +
                         ")"),
      path_(std::move(path)),
      status_(status) {}

// Later matches overwrite the result, so the last entry wins. For example, with key "name", the
// item "name=Ana" gives "Ana" and "names=x" is skipped because its fifth character is not "=". The
// item "name=" matches and gives the empty text.
std::string FindSetting(std::string_view text, std::string_view key) {
  std::string result;
  ItemReader reader(text);
  std::string_view item;
  while (reader.Next(item)) {
    // The "=" is part of the match, so a key never matches a longer key.
    if (item.size() > key.size() && item.substr(0, key.size()) == key && item[key.size()] == '=') {
      result.assign(item.substr(key.size() + 1));
    }
  }
  return result;
}

std::string ReadSettingsText(FileSystem& files, std::string_view folder) {
  std::string path(folder);
  path += kSettingsFileName;
  TextRead read = ReadTextFile(files, path, TextEncoding::Detect);
  // Any status other than Ok is an error, and the message names the path in its display form.
  if (read.status != FileStatus::Ok) throw SettingsFileError(files.DisplayPath(path), read.status);
  return std::move(read.text);
}

// A throw from ReadSettingsText leaves entries_ empty and text_ unchanged, so the next Read tries
// the file again. The views in entries_ point into text_, so text_ must not be assigned again once
// the map is filled.
std::string SettingsFile::Read(std::string_view key) {
  if (!entries_) {
    text_ = ReadSettingsText(files_, folder_);
    entries_.emplace();
    ItemReader reader(text_);
    std::string_view item;
    while (reader.Next(item)) {
      std::size_t equals = item.find('=');
      // Items without "=" are not entries. Assigning by key keeps the last entry for a repeated
      // key.
      if (equals == std::string_view::npos) continue;
      (*entries_)[item.substr(0, equals)] = item.substr(equals + 1);
    }
  }
  // A key holding "=" can match an entry at a later "=": only the whole
  // search finds those.
  if (key.find('=') != std::string_view::npos) return FindSetting(text_, key);
  auto found = entries_->find(key);
  return found == entries_->end() ? std::string() : std::string(found->second);
}

}  // namespace mirvane
