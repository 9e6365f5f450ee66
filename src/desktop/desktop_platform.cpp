#include "desktop/desktop_platform.h"

#include <stdlib.h>

#include <QtCore/qglobal.h>
#include <cstdlib>
#include <string>

#include "platform/posix_platform.h"

static void InitResourcesOutsideNamespace() { Q_INIT_RESOURCE(resources); }

namespace mirvane {

void InitDesktopResources() { InitResourcesOutsideNamespace(); }

void SetEngineSwitches() {
  // - The engine drops a page's navigations beyond 200 in 10 seconds, script
  //   addresses included: a course that sends a burst of commands would lose
  //   all but the first 200, without a trace.
  // - One course, one renderer: every page of the player shares one
  //   renderer process (the engine's warm-up page's, started at the login).
  // - Nothing of the player goes to the network unasked.
  std::string flags = "--disable-ipc-flooding-protection --renderer-process-limit=1 "
                      "--disable-background-networking";
  if (const char* set = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"); set != nullptr && *set != '\0') {
    flags = std::string(set) + " " + flags;
  }
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

DesktopPlatform::DesktopPlatform()
    : DesktopPlatform(RunningProgramFolder(), HomeFolder(), MakePosixProcesses()) {}

DesktopPlatform::DesktopPlatform(std::string program_folder, std::string home,
                                 std::unique_ptr<Processes> processes)
    : files_(PosixPathMap(std::move(home)), std::move(program_folder)),
      clock_(MakeSystemClock()),
      processes_(std::move(processes)) {
  dialogs_.SetOwner([this]() { return windows_.FrontWindow(); });
}

Platform DesktopPlatform::platform() {
  return Platform{files_, *clock_, dialogs_, *processes_, windows_};
}

}  // namespace mirvane
