// The real desktop program in this process, for end-to-end tests: a course
// installation copied into a temporary folder, the real windows and browser
// engine, and hands that type, click and answer message boxes.
#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_platform.h"
#include "desktop/form_widget.h"
#include "session/app.h"

namespace mirvane::test {

// Programs are recorded; the end of the program unwinds instead of ending
// the test process.
class RecordingHostProcesses : public Processes {
 public:
  explicit RecordingHostProcesses(FileSystem*& files) : files_(files) {}
  bool ProgramExists(std::string_view path) override;
  bool StartProgram(std::string_view path, ProgramWindow window) override;
  bool StartPlayer(std::string_view course_folder, ProgramWindow window) override;
  bool OpenWebAddress(std::string_view address) override;
  [[noreturn]] void EndProgram(int status) override;
  std::vector<std::string> started;  // program paths, and "player COURSE-FOLDER"
  std::vector<std::string> web_addresses;

 private:
  FileSystem*& files_;
};

// The window manager the tests run under, named by MIRVANE_TEST_WM
// ("openbox", "metacity", ...; unset or "none": no window manager). Started
// in the display before the program's first window, ended with the tests.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  // The running window manager's name, or "" when the tests run without one.
  static const std::string& Name();

 private:
  int pid_ = 0;
};

// The display as a window manager and the learner see it, through the X
// server (never through Qt's own view of its windows).
namespace x11 {
using Window = unsigned long;
// The program's managed windows, bottom to top (without a window manager:
// the mapped top-level windows, in the server's stacking order).
std::vector<Window> Stacking();
// The window with the keyboard focus (a client window, not a frame).
Window Focus();
Window TransientFor(Window w);
std::vector<std::string> States(Window w);
// Real input, through the X server: the window manager sees it as a
// person's (raising, focusing). Points are in device-independent pixels.
void Click(QPoint global);
void Key(const std::string& key);
void Type(const QString& text);
// The window's place on the screen with its frame (title bar, borders).
QRect FrameGeometry(Window w);
}  // namespace x11

// The addresses the player's browsers reported, in order, as "script ADDRESS"
// or "navigate ADDRESS" (the browser's trace, which the test program turns on
// and collects).
std::vector<std::string>& BrowserTrace();
// What the pages told the trace besides: "unsupported NAME PAGE" (a page used
// what the player cannot give it), "failure WHERE: ERROR PAGE" (a page script
// of the player failed) and "error MESSAGE SOURCE:LINE" (a page's own script
// stopped).
std::vector<std::string>& PageReports();

class DesktopRun {
 public:
  // Copies `course` (a folder under the source tree), lays the movies built
  // from its descriptions over it, and replaces lines of its settings file: each "key=value" of `settings` replaces that key's line or
  // is added.
  DesktopRun(const std::string& course, const std::vector<std::string>& settings);
  ~DesktopRun();

  App& app() { return *app_; }
  const std::string& folder() const { return folder_; }
  const std::string& home() const { return home_; }

  void Start();
  // Runs the event loop until `done` holds or `ms` pass; false on timeout.
  bool WaitFor(const std::function<bool()>& done, int ms = 20000);

  FormWidget* Window(const std::string& name);
  QWidget* Control(const std::string& window, const std::string& control);
  void Type(const std::string& window, const std::string& control, const QString& text);
  void Click(const std::string& window, const std::string& control);

  // Runs `js` in a window's browser (main world) and returns its value.
  QVariant Eval(const std::string& window, const std::string& browser, const QString& js);
  // A page's modal dialog (showModalDialog) while it is shown, else null.
  QWidget* PageDialog();
  // Runs `js` in the page of a page's modal dialog and returns its value.
  QVariant EvalInDialog(QWidget* dialog, const QString& js);
  // Clicks an element of a frame ("" for the top page, else the frame's
  // name) with the mouse, at its place on the screen.
  bool ClickInPage(const std::string& window, const std::string& browser, const QString& frame,
                   const QString& selector);
  // The middle of an element of a frame on the screen, in device-independent
  // pixels; null when the page has no such element.
  std::optional<QPoint> PagePoint(const std::string& window, const std::string& browser,
                                  const QString& frame, const QString& selector);
  // The X window of a program window, 0 when it is not shown.
  x11::Window XWindow(const std::string& window);

  // Answers the coming message boxes in order; their texts are kept.
  void Answer(std::vector<QMessageBox::StandardButton> buttons);
  // The next message box goes to `hand` while it is open (a box blocks the
  // code that raised it): the hand checks it and answers it, as a person would.
  void OnNextBox(std::function<void(QMessageBox*)> hand) { box_hands_.push_back(std::move(hand)); }
  std::vector<std::string> messages;
  // Takes a picture of the screen into the artifacts folder when the next
  // message box appears.
  std::string shoot_next_message;

  // A picture of the whole screen, saved as <artifacts>/<name>.png.
  std::string Screenshot(const std::string& name);

  std::vector<std::pair<std::string, std::string>> Record(const std::string& user);
  // One value of a learner's record, or "<absent>".
  std::string RecordValue(const std::string& user, const std::string& key);
  // What the player wrote into the launch page's tracking frame.
  std::string Progress();
  // The path of the page in the launch page's content frame.
  std::string ContentPage();
  std::optional<int> ended() const;

 private:
  void Watch();

  std::string folder_;
  std::string home_;
  FileSystem* files_ = nullptr;
  std::unique_ptr<DesktopPlatform> host_;
  std::unique_ptr<App> app_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::deque<std::function<void(QMessageBox*)>> box_hands_;
  QObject* watcher_ = nullptr;
};

}  // namespace mirvane::test
