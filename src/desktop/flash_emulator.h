// The Flash emulator the program ships beside itself (the files of the npm
// package @ruffle-rs/ruffle, copied by the build into the folder "ruffle"
// beside the program; the installed program has them in its installed data
// folder, platform/installation.h). Course pages reach it at mirvane://flash/<file>: a
// host of its own that serves only those files, from the installation, never
// from the course folder, so a course cannot put files of its own in their
// place. Without the folder the program runs on, and pages with movies show
// their own fallback content.
#pragma once

#include <QByteArray>
#include <QString>

class QWebEngineUrlRequestJob;

namespace mirvane {

// The folder the emulator's files are read from: "ruffle" in the installed
// program's data folder, else "ruffle" beside the program.
QString FlashEmulatorFolder();
bool FlashEmulatorInstalled();

// Answers a request for mirvane://flash/<file>. Only plain file names of the
// folder are served; anything else is refused.
void ServeFlashEmulator(QWebEngineUrlRequestJob* job);

// The emulator's script files with the two changes the player needs: the
// functions of its glue code that open addresses, in the page's own window
// (location.assign) and in a named window or frame (window.open), hand them
// to the page's hooks (flash_glue.js) instead, so that a script address is
// carried out at once, before a page address of the same movie frame
// navigates away, and an address for a window that no frame answers stays
// in the movie's frame. Texts without those functions come back unchanged.
QByteArray PatchEmulatorScript(const QByteArray& script);

// Adds the browser engine's switches that movie pages need to the
// QTWEBENGINE_CHROMIUM_FLAGS of this process (before the engine starts),
// keeping what is there: the engine's audio service runs inside the program
// instead of in a process of its own, which a movie's sound would start (a
// movie's first frame sooner, its page smaller). A --disable-features list
// already there gets the feature added to it, since the engine reads only one.
// The pages also get the engine's full garbage collection (WithGarbageCollection).
void AddFlashEngineSwitches();

}  // namespace mirvane
