/*
 * Answers each setting lookup by reading the settings file text afresh.
 */
#include "session/settings.h"

namespace mirvane {

std::string ReadSetting(App& app, std::string_view key) {
  return FindSetting(ReadSettingsText(app.platform.files, app.AppFolder), key);
}

}  // namespace mirvane
