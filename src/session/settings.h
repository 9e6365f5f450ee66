// The course's settings, read from the settings file in the program's folder
// (AppFolder) at the moment each value is needed.
#pragma once

#include <string>
#include <string_view>

#include "formats/course_layout.h"
#include "formats/settings_file.h"
#include "session/app.h"

namespace mirvane {

// The value of the last entry "key=..." of the course's settings file, or
// the empty text. The key is compared exactly, with no trimming or case
// folding. Throws SettingsFileError when the file cannot be read.
std::string ReadSetting(App& app, std::string_view key);

// The course's settings file read once for one operation that reads many
// values: Read(key) gives what ReadSetting(app, key) gives (see SettingsFile).
class SettingsSnapshot : public SettingsFile {
 public:
  explicit SettingsSnapshot(App& app) : SettingsFile(app.platform.files, app.AppFolder) {}
};

}  // namespace mirvane
