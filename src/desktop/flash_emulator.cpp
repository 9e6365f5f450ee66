/*
 * Serves the emulator's host to the browser engine and sets the engine's switches for movie pages.
 * ServeFlashEmulator turns away requests from pages of another scheme. It answers the host's root
 * with the keeper document for FlashProgramAddress, and otherwise replies with one plain-named
 * file from FlashEmulatorFolder, patching scripts through PatchEmulatorScript.
 * AddFlashEngineSwitches rewrites this process's QTWEBENGINE_CHROMIUM_FLAGS, so it must run before
 * the engine reads them.
 */
#include "desktop/flash_emulator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>
#include <string>

#include "platform/installation.h"

#include "desktop/flash_program.h"
#include "desktop/page_constants.h"

namespace mirvane {

namespace {

QByteArray MimeTypeOf(const QString& name) {
  if (name.endsWith(".js")) return "text/javascript";
  if (name.endsWith(".wasm")) return "application/wasm";  // compiled while it streams in
  if (name.endsWith(".map") || name.endsWith(".json")) return "application/json";
  return "text/plain";
}

}  // namespace

// Uses the installed data folder when InstalledDataFolder reports one for the program's folder,
// and the program's own folder when it returns empty.
QString FlashEmulatorFolder() {
  const QString program_folder = QCoreApplication::applicationDirPath();
  const std::string installed = InstalledDataFolder(program_folder.toStdString() + "/");
  if (!installed.empty()) return QString::fromStdString(installed) + "ruffle";
  return program_folder + "/ruffle";
}

bool FlashEmulatorInstalled() { return QFileInfo::exists(FlashEmulatorFolder() + "/ruffle.js"); }

void ServeFlashEmulator(QWebEngineUrlRequestJob* job) {
  // Only the program's own pages load it; they are all of its scheme.
  if (job->initiator().isValid() && job->initiator().scheme() != kCourseScheme) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // The path is fully decoded before the checks, so "/ruffle.js" becomes "ruffle.js" and
  // "%2E%2E%2Fx" is judged as "../x".
  QString name = job->requestUrl().path(QUrl::FullyDecoded);
  if (name.startsWith('/')) name.remove(0, 1);
  if (name.isEmpty()) {
    // The host's root is the keeper of the compiled program (flash_program.h),
    // which only the program itself opens.
    if (job->initiator().isValid() || FlashProgramAddress().isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    // The buffer is a child of the job, so it lasts as long as the reply and is deleted with the
    // job.
    auto* buffer = new QBuffer(job);
    buffer->setData(FlashKeeperDocument(FlashProgramAddress()));
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html", buffer);
    return;
  }
  // No slash can pass, so only files directly in the folder are served; a leading dot also refuses
  // "." and "..".
  static const QRegularExpression plain("^[A-Za-z0-9_.-]+$");
  if (!plain.match(name).hasMatch() || name.startsWith('.')) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  QFile file(FlashEmulatorFolder() + "/" + name);
  if (!file.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray bytes = file.readAll();
  if (name.endsWith(".js")) bytes = PatchEmulatorScript(bytes);
  auto* buffer = new QBuffer(job);
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  job->reply(MimeTypeOf(name), buffer);
}

QByteArray PatchEmulatorScript(const QByteArray& script) {
  // The glue functions read:
  //   __wbg_assign_<hash>:function(){return <wrap>(function(a,b,c){<location>.assign(<text>(b,c))},arguments)}
  //   __wbg_open_<hash>:function(){return <wrap>(function(a,b,c,d,e){const f=<window>.open(<text>(b,c),<text>(d,e));...
  static const QRegularExpression assign(
      R"((__wbg_assign_[0-9a-f]+:function\(\)\{return [\w$]+\(function\([\w$]+,[\w$]+,[\w$]+\)\{)([^{}]*?)\.assign\()");
  static const QRegularExpression open(
      R"((__wbg_open_[0-9a-f]+:function\(\)\{return [\w$]+\(function\([\w$]+,[\w$]+,[\w$]+,[\w$]+,[\w$]+\)\{const [\w$]+=)([^{};=]*?)\.open\()");
  QString text = QString::fromUtf8(script);
  bool changed = false;
  QRegularExpressionMatch m = assign.match(text);
  if (m.hasMatch()) {
    text.replace(m.capturedStart(0), m.capturedLength(0),
                 m.captured(1) + "(self.__mirvaneAssign||function(l,u){l.assign(u)})(" + m.captured(2) + ",");
    changed = true;
  }
  m = open.match(text);
  if (m.hasMatch()) {
    text.replace(m.capturedStart(0), m.capturedLength(0),
                 m.captured(1) + "(self.__mirvaneOpen||function(w,u,t){return w.open(u,t)})(" + m.captured(2) + ",");
    changed = true;
  }
  return changed ? text.toUtf8() : script;
}

void AddFlashEngineSwitches() {
  const char* feature = "AudioServiceOutOfProcess";
  QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
  static const QRegularExpression disabled(R"((^|\s)--disable-features=(\S*))");
  QRegularExpressionMatch m = disabled.match(flags);
  if (flags.contains(feature)) {
    // there already
  } else if (m.hasMatch()) {
    // Only the first --disable-features list is extended, at its end: "--disable-features=X --foo"
    // becomes "--disable-features=X,AudioServiceOutOfProcess --foo".
    flags.insert(m.capturedEnd(2), (m.captured(2).isEmpty() ? "" : ",") + QString(feature));
  } else {
    flags += (flags.isEmpty() ? "" : " ") + QString("--disable-features=") + feature;
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", WithGarbageCollection(flags).toUtf8());
}

}  // namespace mirvane
