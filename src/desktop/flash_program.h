// The Flash emulator's program (its WebAssembly module, 14 MB) compiled once
// for a run of the player instead of on every movie screen.
//
// The browser engine keeps a compiled program for every document of its
// renderer process (the player runs one) that compiles the same bytes, as
// long as one document still holds it; and a compiled program can be handed
// between documents of one origin. Two holders make use of that:
// - the keeper: a hidden page of the player's own (mirvane://flash/, a
//   document no page can load or reach) compiles the program while the
//   learner logs in to a course that holds movies, and holds it for the run;
//   it then starts the emulator once on an empty movie, so that the first
//   movie screen finds the emulator's script and start-up run and optimised
//   by the engine, as later screens do;
// - the course's top document (the launch page, which stays while its
//   content frame moves from screen to screen) holds the compiled program for
//   its frames, which start the emulator from it instead of reading and
//   compiling its 14 MB again (js/flash_program.js). It gets it (compiles it,
//   or finds it compiled) once its page has loaded, or when its first movie
//   screen asks, whichever comes first.
// Both read the program themselves from mirvane://flash, which serves only
// the installation's files: a course's own files never stand in for it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace mirvane {

class FileSystem;

// The file name of the program the emulator's loader (its script ruffle.js,
// given as `loader`) fetches on an engine with the WebAssembly extensions,
// as this engine has; empty when the script names none.
QString FlashProgramName(const QByteArray& loader);

// mirvane://flash/<that name> for the installed emulator; empty when it is
// not installed or its loader names no program.
QString FlashProgramAddress();

// Whether a movie (a .swf file) lies in `folder` or a folder below it. The
// search stops at the first movie, and after a few thousand folders.
bool CourseHasMovies(FileSystem& files, const std::string& folder);

// The name under which pages find the engine's full garbage collection.
inline constexpr const char* kCollectGarbage = "__mirvaneCollectGarbage";

// The engine's switches (as in QTWEBENGINE_CHROMIUM_FLAGS) with its full
// garbage collection given to the pages under kCollectGarbage, unless
// switches for its script engine are there already (the engine reads one
// such switch, and no blank can join two). A screen left keeps its
// emulator's memory (tens of MB) until the engine's next full collection,
// which a page that plays a movie may not get for minutes, since the engine
// waits for a page that is idle: a movie screen runs one once its movie is
// under way (js/flash_program.js), so that memory does not pile up from
// screen to screen.
QString WithGarbageCollection(const QString& flags);

// The movie the keeper starts the emulator on once: one empty frame, one pixel.
QByteArray FlashWarmUpMovie();

// The keeper's document, for the program `address` (js/flash_keeper.js).
QByteArray FlashKeeperDocument(const QString& address);

// What the window layer does for the compiled program.
class FlashProgram : public QObject {
 public:
  FlashProgram(QWebEngineProfile* profile, QObject* parent);
  ~FlashProgram() override;

  // The start-up has found the course (its content folder). For a course
  // that holds movies, when no page of it is open yet (the learner is at the
  // login), the keeper starts compiling the program. When a course page is
  // open already, its top document compiles it instead: two compilations of
  // the same program at once would make the second wait, and the engine
  // waits on the thread that runs the pages.
  void CourseKnown(FileSystem& files, const std::string& content_folder);
  // A browser of the player: once its page has loaded, the top document of a
  // course with movies holds the program (compiles it, or finds it compiled),
  // so that its first movie screen does not wait for it.
  void Watch(QWebEngineView* view);

 private:
  QWebEngineProfile* profile_;
  bool course_known_ = false;
  bool movies_ = false;
  bool pages_open_ = false;
  QPointer<QWebEnginePage> keeper_;
};

}  // namespace mirvane
