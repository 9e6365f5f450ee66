// The learner record file: named values of one learner, stored encoded in
// "<data folder>tracking\<user>.tracking".
//
// The file is a list of items read item-wise (item_reader.h); each item is an
// encoded key, "^" and an encoded value (value_encoding.h). A key may stand
// more than once: its last item counts. Each operation reads (and a write
// rewrites) the whole file; nothing is kept in memory between calls.
//
// These operations say what happened and show nothing: what a learner is
// told about a record that cannot be read or saved is decided by the
// session's learner record (session/learner_record.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace mirvane {

// True when `user` can name a record file inside the tracking folder: not
// empty, no folder separators, ":", "..", control characters or characters a
// file name cannot hold, no name the host reserves.
bool IsSafeUserId(std::string_view user);

// data_folder & "tracking\" & user & ".tracking".
std::string RecordFilePath(std::string_view data_folder, std::string_view user);

// One item of a record's text split into its encoded key and encoded value;
// false for an item without "^" (it belongs to no key). Encoded keys hold no
// "^", so the text before an item's first "^" is the only key it can hold.
bool SplitRecordItem(std::string_view item, std::string_view& key, std::string_view& value);

// An encoded value as a read of the record gives it, into `value`: line
// feeds become CR LF and four line breaks in a row two, and a value beginning
// with the character of code 0, 8 or 9 reads "2". False, with `value` empty,
// when it does not decode (a value altered by hand).
bool ReadStoredValue(std::string_view raw, std::string& value);

// A record's text opened for reading.
struct RecordText {
  enum class Outcome {
    Read,           // `text` holds the file
    Created,        // the file was missing and is now made empty
    NotCreated,     // the file was missing and could not be made (a full disk); `status` says why
    FolderRefused,  // the record folder is missing or refused; nothing can be read or made
    ReadFailed,     // the file is there but could not be read; `status` says why
  };
  Outcome outcome = Outcome::Read;
  FileStatus status = FileStatus::Ok;
  std::string text;
};

struct RecordEntry {
  std::string_view key;
  std::string_view value;
};

// The record file of one learner in one data folder.
class RecordFile {
 public:
  RecordFile(FileSystem& files, std::string_view data_folder, std::string_view user);

  // False when the user id cannot name a file: every operation then reads
  // nothing and writes nothing, without touching the disk.
  bool safe() const { return safe_; }
  const std::string& path() const { return path_; }

  // Makes the tracking folder when it is missing; a failure shows at the
  // read or write that follows.
  void MakeFolder();

  // The file's text; a missing file is made empty first.
  RecordText Open();

  // Stores each entry in order, replacing every item of its key or adding
  // one; entries with an empty key store nothing. Items of other keys are
  // kept byte for byte. The read and rewrite happen under the record's lock
  // (FileSystem::LockFile), so what other processes wrote meanwhile is kept,
  // and the file is replaced in one step (FileSystem::WriteFile), so a
  // failure leaves the old record whole and a crash leaves all entries or
  // none. An unsafe user is refused with AccessDenied.
  FileStatus Write(const std::vector<RecordEntry>& entries);

  // Every key and value, decoded, in file order (a key's later items win, so
  // a key appears once). Items that do not decode are left out; nothing
  // when there is no file.
  std::vector<std::pair<std::string, std::string>> List();

  // Removes the file when it is empty (0 bytes); a file holding anything is
  // never touched.
  void RemoveIfEmpty();

 private:
  FileSystem& files_;
  std::string tracking_folder_;
  std::string path_;
  bool safe_;
};

// A record's text read once, for an operation that reads many keys: Value
// gives what a look-up of the key in the text gives, from one pass over it.
class RecordItems {
 public:
  RecordItems() = default;
  explicit RecordItems(std::string text);
  RecordItems(const RecordItems&) = delete;
  RecordItems& operator=(const RecordItems&) = delete;

  // The value stored for `key` (any case and spaces), or the empty text.
  std::string Value(std::string_view key) const;

 private:
  std::string text_;  // the text, which the views below point into
  // Encoded key to encoded value, the last item of a key winning.
  std::unordered_map<std::string_view, std::string_view> items_;
};

// The value stored for `key` in a record's text, or the empty text.
std::string FindRecordValue(std::string_view text, std::string_view key);

}  // namespace mirvane
