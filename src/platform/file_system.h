// Files and folders, addressed by the program's own path texts.
//
// The program builds paths the way its installations on Windows know them:
// "C:\e-Learning\ABC.coursedata\", "..\" for the parent folder. An
// implementation maps these texts onto its host (see path_map.h) and never
// needs the core to know which host it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace mirvane {

enum class FileStatus {
  Ok,
  NotFound,       // the file itself is missing, its folder exists
  PathNotFound,   // a folder on the way is missing
  AccessDenied,   // the host refused the path or the file
  AlreadyExists,  // creating a folder that is already there
  IoError,        // anything else: a full disk, a read error
  Locked,         // another writer held the file longer than a write may wait
};

const char* FileStatusText(FileStatus status);

struct FileRead {
  FileStatus status = FileStatus::Ok;
  std::string bytes;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The folder of the course the program runs, as a path text: the folder
  // that holds the program file, or the course folder it was started on.
  virtual std::string ProgramFolder() = 0;

  // The path as the host names it, for messages that tell the user where a
  // file is.
  virtual std::string DisplayPath(std::string_view path) = 0;

  virtual bool FileExists(std::string_view path) = 0;
  virtual bool FolderExists(std::string_view path) = 0;

  // Creates the last folder of `path` only: AlreadyExists when it is there,
  // PathNotFound when its parent is missing.
  virtual FileStatus CreateFolder(std::string_view path) = 0;

  // Copies a file, replacing the target when it exists.
  virtual FileStatus CopyFile(std::string_view from, std::string_view to) = 0;

  virtual FileStatus DeleteFile(std::string_view path) = 0;

  // Names (not paths) of the files in `folder` that match a wildcard pattern
  // with "*" and "?", compared without regard to case; sorted by name.
  virtual std::vector<std::string> ListFiles(std::string_view folder,
                                             std::string_view pattern) = 0;
  // The same for the folders in `folder`.
  virtual std::vector<std::string> ListFolders(std::string_view folder,
                                               std::string_view pattern) = 0;

  // Last-modified time in whole seconds since 1970-01-01 UTC.
  virtual std::optional<std::int64_t> LastModified(std::string_view path) = 0;

  virtual FileRead ReadFile(std::string_view path) = 0;

  // Replaces the file's contents as one step: the bytes go to a temporary file
  // in the same folder, which is flushed to the disk and then renamed over the
  // old file. A failure at any point leaves the old file as it was.
  virtual FileStatus WriteFile(std::string_view path, std::string_view bytes) = 0;

  // True when `path` names an existing file whose real place, with every link
  // on the way followed, lies inside the real place of `folder`: what a
  // folder serves to others must not reach out of it through a link.
  virtual bool LiesWithin(std::string_view folder, std::string_view path) = 0;
  // Takes the write lock of a file, between processes and between machines
  // that share the folder: a lock file beside it (its name and ".lock"),
  // created exclusively and naming its holder. Waits a bounded time for
  // another holder; a lock whose holder died, or that has not changed for a
  // few seconds, is taken over. Ok when held; Locked when the wait ran out;
  // otherwise why the lock file could not be made (a missing folder, a
  // read-only folder, a full disk).
  virtual FileStatus LockFile(std::string_view path) = 0;

  // Gives up a lock that LockFile returned Ok for.
  virtual void UnlockFile(std::string_view path) = 0;
};

// Holds the write lock of a file for one scope.
class FileLockHold {
 public:
  FileLockHold(FileSystem& files, std::string_view path)
      : files_(files), path_(path), status_(files.LockFile(path)) {}
  ~FileLockHold() {
    if (status_ == FileStatus::Ok) files_.UnlockFile(path_);
  }
  FileLockHold(const FileLockHold&) = delete;
  FileLockHold& operator=(const FileLockHold&) = delete;

  FileStatus status() const { return status_; }

 private:
  FileSystem& files_;
  std::string path_;
  FileStatus status_;
};

// True when a path text may reach the host: it holds no NUL or other control
// character (C0, DEL or C1). The host ends a path at a NUL, so a text cut
// there could name a different file; every operation refuses such a path.
bool IsSafePathText(std::string_view path);

// True when a file or folder name is one that Windows keeps for a device
// whatever its extension and trailing dots or spaces: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (also with the superscript
// digits 1, 2 and 3), in any case. Opening one reaches the device, not a file.
bool IsDeviceName(std::string_view name);

// Text files in the program's code page (codepage.h) on top of the byte
// operations.
struct TextRead {
  FileStatus status = FileStatus::Ok;
  std::string text;
};
TextRead ReadTextFile(FileSystem& files, std::string_view path, TextEncoding encoding);
FileStatus WriteTextFile(FileSystem& files, std::string_view path, std::string_view text);

}  // namespace mirvane
