/*
 * Finds the emulator's compiled program and has it compiled once for the run. FlashProgramName
 * reads the loader script for the program's file name, and FlashProgramAddress turns it into an
 * address cached for the process; an empty address switches off all that follows. CourseKnown
 * starts the hidden keeper page on the flash host's root, which ServeFlashEmulator answers with
 * FlashKeeperDocument, but only for a course with movies and only while no view has been watched.
 * Watch marks a page as open and asks each loaded course document to hold the program. Whichever
 * of the two calls comes first decides which document compiles it.
 */
#include "desktop/flash_program.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <deque>

#include "desktop/browser_trace.h"
#include "desktop/flash_emulator.h"
#include "desktop/page_constants.h"
#include "desktop/page_scripts.h"
#include "platform/file_system.h"
#include "swf/movie.h"

namespace mirvane {

namespace {

// Folders searched for a movie before the course counts as one without.
constexpr int kMovieSearchFolders = 5000;

}  // namespace

// Every module maps its id to a file name, and the choice's first branch wins: with 12→"a.wasm",
// 34→"b.wasm" and "?new URL(a(12),a.b):new URL(a(34),a.b)", the result is "a.wasm". A picked id
// without a module gives empty.
QString FlashProgramName(const QByteArray& loader) {
  const QString text = QString::fromUtf8(loader);
  // The bundle's modules that name a program: <id>(e,n,a){e.exports=a.p+"<name>.wasm"}.
  static const QRegularExpression module(
      R"re((?:^|[^\w$])(\d+)\([\w$]+,[\w$]+,[\w$]+\)\{[\w$]+\.exports=[\w$]+\.p\+"([\w.-]+\.wasm)"\})re");
  // The loader picks one: <extensions>?new URL(a(<id>),a.b):new URL(a(<id>),a.b).
  static const QRegularExpression choice(
      R"(\?new URL\([\w$]+\((\d+)\),[\w$]+\.b\):new URL\([\w$]+\((\d+)\),[\w$]+\.b\))");
  QMap<QString, QString> names;
  for (auto it = module.globalMatch(text); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    names.insert(m.captured(1), m.captured(2));
  }
  QRegularExpressionMatch picked = choice.match(text);
  if (picked.hasMatch()) return names.value(picked.captured(1));
  // A bundle of one build only.
  return names.size() == 1 ? names.first() : QString();
}

QString FlashProgramAddress() {
  // Worked out once, on the first call; an empty result also stays for the whole run.
  static const QString address = [] {
    if (!FlashEmulatorInstalled()) return QString();
    QFile loader(FlashEmulatorFolder() + "/ruffle.js");
    if (!loader.open(QIODevice::ReadOnly)) return QString();
    const QString name = FlashProgramName(loader.readAll());
    if (name.isEmpty() || !QFile::exists(FlashEmulatorFolder() + "/" + name)) return QString();
    return CourseOrigin(kFlashHost) + "/" + name;
  }();
  return address;
}

bool CourseHasMovies(FileSystem& files, const std::string& folder) {
  // Breadth first, counting visited folders, so at most kMovieSearchFolders are listed; hitting
  // the limit answers false even if deeper folders hold movies. A backslash is added to a folder
  // that ends in no separator.
  std::deque<std::string> folders{folder};
  for (int searched = 0; !folders.empty() && searched < kMovieSearchFolders; ++searched) {
    std::string current = folders.front();
    folders.pop_front();
    if (!current.empty() && current.back() != '\\' && current.back() != '/') current += '\\';
    if (!files.ListFiles(current, "*.swf").empty()) return true;
    for (const std::string& name : files.ListFolders(current, "*")) folders.push_back(current + name);
  }
  return false;
}

QString WithGarbageCollection(const QString& flags) {
  static const QRegularExpression script_engine(R"((^|\s)--js-flags=)");
  // Any --js-flags switch, at the start or after a blank, leaves the text as it is; "--foo"
  // otherwise becomes "--foo --js-flags=--expose-gc-as=__mirvaneCollectGarbage".
  if (script_engine.match(flags).hasMatch()) return flags;
  return flags + (flags.isEmpty() ? "" : " ") + "--js-flags=--expose-gc-as=" + kCollectGarbage;
}

QByteArray FlashWarmUpMovie() {
  swf::Movie movie;
  movie.width = movie.height = 20;  // one pixel
  movie.frames.emplace_back();
  return QByteArray::fromStdString(swf::WriteMovie(movie));
}

QByteArray FlashKeeperDocument(const QString& address) {
  QJsonArray movie;
  // JSON has no bytes, so the movie goes as numbers; the cast keeps bytes above 127 from turning
  // negative.
  for (char byte : FlashWarmUpMovie()) movie.append(static_cast<unsigned char>(byte));
  // As the course's page scripts get them (page_scripts.h).
  const QJsonObject constants{
      {"FLASH_PROGRAM", address}, {"COLLECT_GARBAGE", kCollectGarbage}, {"WARM_UP_MOVIE", movie}};
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>\n"
         "(function (MIRVANE) {\n'use strict';\n" + PageScriptFile("flash_stand_in.js").toUtf8() +
         PageScriptFile("flash_keeper.js").toUtf8() + "})(" +
         QJsonDocument(constants).toJson(QJsonDocument::Compact) + ");\n</script></body></html>\n";
}

FlashProgram::FlashProgram(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), profile_(profile) {}

FlashProgram::~FlashProgram() {
  // The page goes before the profile it was made with.
  delete keeper_.data();
}

void FlashProgram::CourseKnown(FileSystem& files, const std::string& content_folder) {
  // Only the first call counts. movies_ is set even when a page is open already, because Watch's
  // handler reads it.
  if (course_known_) return;
  course_known_ = true;
  movies_ = !FlashProgramAddress().isEmpty() && CourseHasMovies(files, content_folder);
  if (!movies_ || pages_open_) return;
  keeper_ = new QWebEnginePage(profile_, this);
  // The document tells how it went in its title.
  connect(keeper_, &QWebEnginePage::titleChanged, this, [](const QString& title) {
    // MIRVANE_TRACE_BROWSER=1 tells when the keeper has the program.
    if (title == "compiled" || title == "ready" || title == "failed") TraceBrowser("flash-program", title.toStdString());
  });
  keeper_->load(QUrl(CourseOrigin(kFlashHost) + "/"));
}

void FlashProgram::Watch(QWebEngineView* view) {
  pages_open_ = true;
  // Runs after every successful load, not just the first, and does nothing until CourseKnown has
  // found movies. The script acts only in the content or data origin, and only on a read-only,
  // non-configurable holder, which a page's own plain property is not.
  connect(view, &QWebEngineView::loadFinished, this, [this, view = QPointer<QWebEngineView>(view)](bool ok) {
    if (!ok || !movies_ || view == nullptr) return;
    // The holder that js/flash_program.js made in a course document, and no other.
    static const QString ask =
        QString("(function(){try{var o=String(location.origin);if(o!=='%1'&&o!=='%2')return;"
                "var h=Object.getOwnPropertyDescriptor(window,'__mirvaneFlashProgram');"
                "if(h&&!h.writable&&!h.configurable)h.value.program(function(){});}catch(e){}})();")
            .arg(CourseOrigin(kContentHost), CourseOrigin(kDataHost));
    view->page()->runJavaScript(ask);
  });
}

}  // namespace mirvane
