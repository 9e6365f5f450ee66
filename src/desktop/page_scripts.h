// The scripts the player puts into the documents of its browsers, made of
// the files in js/ (built into the program as resources). Each script runs
// its files in one function, after MIRVANE (the constants of
// page_constants.h, as a JSON object) and js/common.js, and only in the
// course's own documents: nothing of it reaches an outside page, a frame of
// another origin or a document such a page makes.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QWebEngineProfile;

namespace mirvane {

// The text of one file of js/ ("bridge.js"), empty when there is none.
QString PageScriptFile(const QString& name);

// A script of the files of js/ named in `files`, run in that order once per
// document (`guard` names the window's marker of it), with `extra` added to
// MIRVANE (name, JSON value).
QString PageScript(const QStringList& files, const QString& guard,
                   const std::vector<std::pair<QString, QString>>& extra = {});

// The script every frame of the course's browsers gets when its document is
// created: the bridge and the compatibility layer for the old browser
// control's scripting, and with the Flash emulator installed the fetch
// route, the holder of the emulator's compiled program (flash_program.h)
// and the Flash glue.
QString CoursePageScript(bool with_flash);

// Sets up a profile for the course's pages: their script (with the Flash
// glue when the emulator is installed) and the engine's settings they need.
// The course's scheme handler is the caller's to install.
void SetUpCourseProfile(QWebEngineProfile* profile);

}  // namespace mirvane
