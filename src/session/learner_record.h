// The current learner's record, as the program uses it: the record file of
// CurrentUser in DataFolder (formats/record_file.h), and what the learner is
// told when it cannot be read or saved.
//
// - A record folder that is missing or refused shows message e5 and ends the
//   program: nothing of the course can be kept.
// - A save that fails (a full disk, a read-only data folder, a lock not had
//   in time) shows message e6, once: further failures stay quiet until a
//   write succeeds again. The player goes on either way.
// - An unsafe CurrentUser (IsSafeUserId) reads as no record and writes
//   nothing, without touching the disk and without a message.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/record_file.h"
#include "session/app.h"

namespace mirvane {

// DataFolder & "tracking\" & user & ".tracking".
std::string RecordFilePath(const App& app, std::string_view user);

// The value stored for `key` in the current learner's file, or the empty
// text. Creates a missing file empty. A value that does not decode reads as
// the empty text.
std::string ReadRecord(App& app, std::string_view key);

// The current learner's record read once for one operation that reads many
// keys (the progress string reads every status: one file read per key would
// read the file thousands of times). Read(key) gives exactly what
// ReadRecord(app, key) would give at the moment of the first Read, with the
// same creation of a missing file and the same message and end of the
// program when the record folder is missing. The file is read at the first
// Read, so an operation that reads no key touches no disk.
//
// It holds what the file held then: make it inside the one operation that
// uses it and let it go with that operation, so that nothing read from a file
// outlives the operation that read it, and never across a write.
class RecordSnapshot {
 public:
  explicit RecordSnapshot(App& app) : app_(app) {}
  RecordSnapshot(const RecordSnapshot&) = delete;
  RecordSnapshot& operator=(const RecordSnapshot&) = delete;

  std::string Read(std::string_view key);

 private:
  App& app_;
  bool folder_made_ = false;
  std::optional<RecordItems> items_;  // nothing until the file is read
};

// Every key and value of the current learner's file, decoded, in file order
// (later items of a key win, as for ReadRecord, so a key appears once).
// Items that do not decode are left out. Nothing when there is no file.
std::vector<std::pair<std::string, std::string>> ListRecord(App& app);

// Stores `value` for `key` (RecordFile::Write). Returns the status, and
// tells a failure (NoteRecordSave); an unsafe CurrentUser is refused with
// AccessDenied, nothing touched and nothing told.
FileStatus WriteRecord(App& app, std::string_view key, std::string_view value);

// Stores several keys with one replacement of the file: the file holds
// exactly the bytes that WriteRecord of each entry in order would leave, but
// is flushed to the disk once, and a crash leaves all of the entries or none.
// Entries with an empty key write nothing.
FileStatus WriteRecords(App& app, std::initializer_list<RecordEntry> entries);

// Tells the learner of a failed record write of `path` with message e6, once:
// further failures stay quiet until a write succeeds (Ok clears the mark),
// so a learner on a full disk is not stopped at every page, and a new fault
// after the disk recovered is told again.
void NoteRecordSave(App& app, std::string_view path, FileStatus status);

// Removes the current learner's record file when it is empty (0 bytes): what
// reading a new learner's record left behind when the account could not be
// written after all. A file holding anything is never touched.
void RemoveEmptyRecord(App& app);

}  // namespace mirvane
