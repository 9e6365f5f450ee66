#include "desktop/page_scripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "desktop/browser_trace.h"
#include "desktop/flash_emulator.h"
#include "desktop/flash_program.h"
#include "desktop/page_constants.h"

namespace mirvane {

namespace {

// MIRVANE: what the page scripts share with the program.
QJsonObject Constants() {
  namespace m = page_message;
  return QJsonObject{
      {"SCHEME", kCourseScheme},
      {"COURSE_ORIGINS", QJsonArray{CourseOrigin(kContentHost), CourseOrigin(kDataHost)}},
      {"FLASH_BASE", CourseOrigin(kFlashHost) + "/"},
      {"DIALOG_BASE", CourseOrigin(kDialogHost) + "/"},
      {"MARK", kPromptMark},
      {"MESSAGE", QJsonObject{{"NAVIGATE", m::kNavigate},
                              {"COMPLETE", m::kComplete},
                              {"BODY", m::kBody},
                              {"UNSUPPORTED", m::kUnsupported},
                              {"FAILURE", m::kFailure},
                              {"PAGE_ERROR", m::kPageError},
                              {"CLIPBOARD_GET", m::kClipboardGet},
                              {"CLIPBOARD_SET", m::kClipboardSet},
                              {"DIALOG_RETURN", m::kDialogReturn},
                              {"DIALOG_CLOSE", m::kDialogClose}}},
      {"TRACE", BrowserTraceOn()},
      // The emulator's program as the player reads and compiles it, and
      // the engine's garbage collection (flash_program.h).
      {"FLASH_PROGRAM", FlashProgramAddress()},
      {"COLLECT_GARBAGE", kCollectGarbage},
  };
}

}  // namespace

QString PageScriptFile(const QString& name) {
  QFile file(":/js/" + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString PageScript(const QStringList& files, const QString& guard,
                   const std::vector<std::pair<QString, QString>>& extra) {
  QString constants = QString::fromUtf8(QJsonDocument(Constants()).toJson(QJsonDocument::Compact));
  constants.chop(1);  // the closing brace: the extra values follow
  for (const auto& [name, json] : extra) constants += ",\"" + name + "\":" + json;
  constants += "}";
  QString script = "(function () {\n'use strict';\nvar MIRVANE = " + constants + ";\n" +
                   PageScriptFile("common.js") + "\nif (!MIRVANE.courseDocument) return;\n" +
                   QString("if (Object.prototype.hasOwnProperty.call(window, '%1')) return;\n"
                           "Object.defineProperty(window, '%1', {value: true});\n")
                       .arg(guard);
  for (const QString& file : files) script += "\n" + PageScriptFile(file);
  return script + "\n})();\n";
}

QString CoursePageScript(bool with_flash) {
  QStringList files{"bridge.js", "compat_layer.js"};
  if (with_flash) files << "fetch_route.js" << "flash_stand_in.js" << "flash_program.js" << "flash_glue.js";
  return PageScript(files, "__mirvanePage");
}

void SetUpCourseProfile(QWebEngineProfile* profile) {
  // The page scripts run in every frame as its document is made, before the
  // page's own scripts, in the page's world (they stand in for its globals).
  // Without the emulator's files pages show their movies' fallback content.
  QWebEngineScript script;
  script.setName("mirvane-page");
  script.setSourceCode(CoursePageScript(FlashEmulatorInstalled()));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  profile->scripts()->insert(script);

  QWebEngineSettings* settings = profile->settings();
  settings->setDefaultTextEncoding("windows-1252");
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  // The course's frames script each other (the engine counts the program's
  // scheme as local). What course pages may read is decided by the scheme
  // handler and the pages' request gate (web_browser.h): never the
  // computer's files.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  // Outside pages load in the course's frames; cross-origin rules still hold
  // for what a course page reads of them.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, true);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  // Movies start, with their sound, without a click.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
}

}  // namespace mirvane
