#include "session/learner_record.h"

#include <optional>
#include <utility>

#include "formats/record_keys.h"
#include "platform/text.h"
#include "session/text_keys.h"
#include "session/text_table.h"

namespace mirvane {

namespace {

RecordFile CurrentRecord(App& app) {
  return RecordFile(app.platform.files, app.DataFolder, app.CurrentUser);
}

// The record file cannot be opened at all: tell the user where it should be
// and end the program.
void FailRecordFolder(App& app, const std::string& path) {
  std::string message =
      Replace(GetText(app, text_key::kCannotCreateRecord), "%FOLDER%", app.platform.files.DisplayPath(path));
  ShowMessage(app.platform.dialogs, message, MessageButtons::Ok, MessageIcon::Critical);
  app.platform.processes.EndProgram(1);
}

// The text of the current learner's file for a read; nothing (after
// message e5 and the end of the program) when the record folder is missing
// or refused, or on a read error.
std::optional<std::string> TextForRead(App& app, RecordFile& record) {
  RecordText opened = record.Open();
  switch (opened.outcome) {
    case RecordText::Outcome::Read:
    case RecordText::Outcome::Created:
      return std::move(opened.text);
    case RecordText::Outcome::NotCreated:
      // Told like a failed save; the learner has no record yet, so the empty
      // text is what it holds.
      NoteRecordSave(app, record.path(), opened.status);
      return std::string();
    case RecordText::Outcome::FolderRefused:
      FailRecordFolder(app, record.path());
      return std::nullopt;
    case RecordText::Outcome::ReadFailed:
      break;  // no value, and no retry
  }
  return std::nullopt;
}

}  // namespace

std::string RecordFilePath(const App& app, std::string_view user) {
  return mirvane::RecordFilePath(app.DataFolder, user);
}

void NoteRecordSave(App& app, std::string_view path, FileStatus status) {
  if (status == FileStatus::Ok) {
    app.SaveFailureShown = false;
    return;
  }
  if (app.SaveFailureShown) return;
  app.SaveFailureShown = true;
  ShowMessage(app.platform.dialogs,
              Replace(GetText(app, text_key::kNotSaved), "%FOLDER%", app.platform.files.DisplayPath(path)),
              MessageButtons::Ok, MessageIcon::Critical);
}

std::string ReadRecord(App& app, std::string_view key) {
  RecordFile record = CurrentRecord(app);
  if (!record.safe()) return {};
  record.MakeFolder();
  if (NormaliseRecordKey(key).empty()) return {};
  std::optional<std::string> text = TextForRead(app, record);
  if (!text) return {};
  return FindRecordValue(*text, key);
}

std::string RecordSnapshot::Read(std::string_view key) {
  RecordFile record = CurrentRecord(app_);
  if (!record.safe()) return {};
  if (!folder_made_) {
    record.MakeFolder();
    folder_made_ = true;
  }
  if (NormaliseRecordKey(key).empty()) return {};
  if (!items_) {
    std::optional<std::string> text = TextForRead(app_, record);
    items_.emplace(text ? std::move(*text) : std::string());
  }
  return items_->Value(key);
}

std::vector<std::pair<std::string, std::string>> ListRecord(App& app) {
  return CurrentRecord(app).List();
}

FileStatus WriteRecord(App& app, std::string_view key, std::string_view value) {
  return WriteRecords(app, {{key, value}});
}

FileStatus WriteRecords(App& app, std::initializer_list<RecordEntry> entries) {
  RecordFile record = CurrentRecord(app);
  const FileStatus status = record.Write(std::vector<RecordEntry>(entries));
  // Nothing to store, or an unsafe id refused without touching the disk:
  // nothing happened that the learner should hear of.
  if (!record.safe()) return status;
  bool any = false;
  for (const RecordEntry& e : entries) any = any || !NormaliseRecordKey(e.key).empty();
  if (any) NoteRecordSave(app, record.path(), status);
  return status;
}

void RemoveEmptyRecord(App& app) { CurrentRecord(app).RemoveIfEmpty(); }

}  // namespace mirvane
