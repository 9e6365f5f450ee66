#include "formats/record_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "formats/course_layout.h"
#include "formats/item_reader.h"
#include "formats/record_keys.h"
#include "formats/value_encoding.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace mirvane {

namespace {

// The encoded form of a stored key, as items of that key begin.
std::string EncodedKey(std::string_view key) { return EncodeValue(NormaliseRecordKey(key)); }

// The usual form of an encoded value, each character's code in decimal
// digits followed by "%", decoded without the general decoder (which gives
// the same text for it); false for any other form.
bool DecodeDigits(std::string_view raw, std::string& out) {
  out.clear();
  long code = 0;
  bool digits = false;
  for (const char c : raw) {
    if (c >= '0' && c <= '9') {
      code = code * 10 + (c - '0');
      digits = true;
      if (code > 0x10FFFF) return false;
    } else if (c == '%' && digits) {
      char32_t ch;
      if (!CharFromCode(code, ch)) return false;
      AppendUtf8(out, ch);
      code = 0;
      digits = false;
    } else {
      return false;
    }
  }
  return !digits;
}

// The value an item stored, as a read gives it.
std::string ReadValue(std::string_view raw) {
  std::string value;
  ReadStoredValue(raw, value);
  return value;
}

// The record text after storing `item_text` for the key encoded as
// `encoded_key`: every item of the key replaced, or the item added.
std::string RewriteRecordText(std::string_view text, std::string_view encoded_key,
                              const std::string& item_text) {
  std::string kept;
  kept.reserve(text.size() + item_text.size() + 4);
  bool found = false;
  ItemReader reader(text);
  std::string_view item;
  std::string_view key;
  std::string_view value;
  while (reader.Next(item)) {
    if (SplitRecordItem(item, key, value) && key == encoded_key) {
      kept += '\r';
      kept += item_text;
      found = true;
    } else if (!item.empty()) {
      kept += '\r';
      if (reader.quoted()) {
        // A quoted item (edited by hand) may hold commas or line ends that
        // would split it without its quotes; it cannot hold a quote itself,
        // so quoting it again keeps it one item with the same text.
        kept += '"';
        kept += item;
        kept += '"';
      } else {
        kept += item;
      }
    }
  }
  kept += "\r\n";
  if (!found) {
    kept += item_text;
    kept += "\r\n";
  }
  return kept;
}

}  // namespace

bool IsSafeUserId(std::string_view user) {
  if (user.empty() || user.size() + kRecordExtension.size() > 255) return false;
  if (user.find("..") != std::string_view::npos) return false;
  std::size_t pos = 0;
  while (pos < user.size()) {
    char32_t c = NextChar(user, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    switch (c) {
      case U'\\': case U'/': case U':': case U'*': case U'?': case U'"': case U'<': case U'>':
      case U'|':
        return false;
      default:
        break;
    }
  }
  // The host that courses come from keeps these names for devices.
  return !IsDeviceName(user);
}

std::string RecordFilePath(std::string_view data_folder, std::string_view user) {
  std::string path(data_folder);
  path += kTrackingFolder;
  path += user;
  path += kRecordExtension;
  return path;
}

bool SplitRecordItem(std::string_view item, std::string_view& key, std::string_view& value) {
  const std::size_t caret = item.find('^');
  if (caret == std::string_view::npos) return false;
  key = item.substr(0, caret);
  value = item.substr(caret + 1);
  return true;
}

bool ReadStoredValue(std::string_view raw, std::string& value) {
  if (!DecodeDigits(raw, value)) {
    // A value altered by hand so that it no longer decodes reads as absent.
    std::optional<std::string> decoded = DecodeValue(raw);
    if (!decoded) {
      value.clear();
      return false;
    }
    value = std::move(*decoded);
  }
  if (value.find('\n') != std::string::npos) {
    value = Replace(Replace(value, "\n", "\r\n"), "\r\n\r\n", "\r\n");
  }
  if (!value.empty()) {
    unsigned char first = static_cast<unsigned char>(value[0]);
    if (first == 0 || first == 8 || first == 9) value = "2";
  }
  return true;
}

RecordFile::RecordFile(FileSystem& files, std::string_view data_folder, std::string_view user)
    : files_(files),
      tracking_folder_(std::string(data_folder) + std::string(kTrackingFolder)),
      path_(RecordFilePath(data_folder, user)),
      safe_(IsSafeUserId(user)) {}

void RecordFile::MakeFolder() {
  if (safe_) files_.CreateFolder(tracking_folder_);
}

RecordText RecordFile::Open() {
  using Outcome = RecordText::Outcome;
  if (!safe_) return {Outcome::FolderRefused, FileStatus::AccessDenied, {}};
  TextRead read = ReadTextFile(files_, path_, TextEncoding::Ansi);
  if (read.status == FileStatus::NotFound) {
    const FileStatus created = files_.WriteFile(path_, "");
    if (created == FileStatus::Ok) return {Outcome::Created, created, {}};
    if (created == FileStatus::PathNotFound || created == FileStatus::AccessDenied) {
      return {Outcome::FolderRefused, created, {}};
    }
    return {Outcome::NotCreated, created, {}};
  }
  if (read.status == FileStatus::PathNotFound || read.status == FileStatus::AccessDenied) {
    return {Outcome::FolderRefused, read.status, {}};
  }
  if (read.status != FileStatus::Ok) return {Outcome::ReadFailed, read.status, {}};
  return {Outcome::Read, FileStatus::Ok, std::move(read.text)};
}

FileStatus RecordFile::Write(const std::vector<RecordEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> items;  // encoded key and item text
  for (const RecordEntry& e : entries) {
    std::string normal = NormaliseRecordKey(e.key);
    if (normal.empty()) continue;  // an empty key writes nothing
    std::string key = EncodeValue(normal);
    std::string item_text = key + "^" + EncodeValue(e.value);
    items.emplace_back(std::move(key), std::move(item_text));
  }
  if (items.empty()) return FileStatus::Ok;
  // An unsafe id never reaches the disk; the login refuses such ids itself.
  if (!safe_) return FileStatus::AccessDenied;
  if (!files_.FolderExists(tracking_folder_)) files_.CreateFolder(tracking_folder_);

  // The read, the change and the write happen under the record's lock, so
  // that what another process (another learner's copy of the player on the
  // same data folder) writes in between is read here and kept.
  FileLockHold lock(files_, path_);
  if (lock.status() != FileStatus::Ok) return lock.status();
  TextRead read = ReadTextFile(files_, path_, TextEncoding::Ansi);
  if (read.status == FileStatus::NotFound) {
    read = {FileStatus::Ok, {}};  // vanished since it was read: start it again
  }
  if (read.status != FileStatus::Ok) return read.status;

  // Each entry rewrites the text as its own write would have rewritten the
  // file, so the bytes are those of the writes one after another.
  std::string text = std::move(read.text);
  for (const auto& [key, item_text] : items) text = RewriteRecordText(text, key, item_text);
  // The record is read strictly as Windows-1252, so it is written back in it
  // byte for byte. The text writer would put a record whose bytes happen to
  // form UTF-8 behind a byte-order mark, which this strict reading takes for
  // three more characters: every write would then grow the file.
  return files_.WriteFile(path_, EncodeAnsi(text));
}

std::vector<std::pair<std::string, std::string>> RecordFile::List() {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!safe_) return entries;
  TextRead read = ReadTextFile(files_, path_, TextEncoding::Ansi);
  if (read.status != FileStatus::Ok) return entries;
  ItemReader reader(read.text);
  std::string_view item;
  std::string_view raw_key;
  std::string_view raw_value;
  while (reader.Next(item)) {
    if (!SplitRecordItem(item, raw_key, raw_value)) continue;
    std::optional<std::string> key = DecodeValue(raw_key);
    std::optional<std::string> value = DecodeValue(raw_value);
    if (!key || !value) continue;
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const auto& e) { return e.first == *key; });
    if (same != entries.end()) {
      same->second = *value;
    } else {
      entries.emplace_back(*key, *value);
    }
  }
  return entries;
}

void RecordFile::RemoveIfEmpty() {
  if (!safe_) return;
  // Under the lock when it can be had. On a full disk not even the lock file
  // can be made; the file is then removed without it, which could only race
  // with the same new id being created elsewhere in the same moment, and
  // such a write would have failed on that disk too.
  FileLockHold lock(files_, path_);
  if (lock.status() == FileStatus::Locked) return;
  FileRead read = files_.ReadFile(path_);
  if (read.status == FileStatus::Ok && read.bytes.empty()) files_.DeleteFile(path_);
}

RecordItems::RecordItems(std::string text) : text_(std::move(text)) {
  ItemReader reader(text_);
  std::string_view item;
  std::string_view key;
  std::string_view value;
  while (reader.Next(item)) {
    if (SplitRecordItem(item, key, value)) items_[key] = value;
  }
}

std::string RecordItems::Value(std::string_view key) const {
  auto found = items_.find(EncodedKey(key));
  return ReadValue(found == items_.end() ? std::string_view() : found->second);
}

std::string FindRecordValue(std::string_view text, std::string_view key) {
  const std::string encoded = EncodedKey(key);
  std::string_view raw;
  ItemReader reader(text);
  std::string_view item;
  std::string_view item_key;
  std::string_view item_value;
  while (reader.Next(item)) {
    if (SplitRecordItem(item, item_key, item_value) && item_key == encoded) raw = item_value;
  }
  return ReadValue(raw);
}

}  // namespace mirvane
