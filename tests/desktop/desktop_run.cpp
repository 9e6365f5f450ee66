/*
 * Runs the real desktop program inside the test process and lets tests act as a learner.
 * DesktopRun copies a course into a temporary folder and rewrites its settings file. It then
 * builds the platform around a RecordingHostProcesses, the App and its program windows, and starts
 * a timer that answers message boxes from inside their modal loops. Tests drive it through Qt
 * (Type, Click, and Eval running script in a page), or through the X server with the x11
 * functions, which query xcb directly and send input through xdotool. WindowManager can spawn a
 * window manager and keeps its name in a shared static, which x11::Stacking reads to choose
 * between the manager's stacking list and the raw window tree.
 */
#include "desktop_run.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/program_path.h"
#include "session/learner_record.h"
#include "startup/program_windows.h"
#include "startup/startup.h"

namespace mirvane::test {

// Resolves the path with the same existence test it later applies to the result. files_ is a
// reference to DesktopRun's pointer, which is assigned only after the platform is built, so the
// lambda reads the pointer at call time, not at construction.
bool RecordingHostProcesses::ProgramExists(std::string_view path) {
  auto exists = [this](std::string_view p) { return files_->FileExists(p); };
  return exists(ResolveProgramPath(path, exists));
}

// Records the path instead of starting anything; the window argument is ignored, and the call
// returns true.
bool RecordingHostProcesses::StartProgram(std::string_view path, ProgramWindow) {
  started.emplace_back(path);
  return true;
}

// Recorded with a "player " prefix so tests can tell a player start from a program start in the
// same list.
bool RecordingHostProcesses::StartPlayer(std::string_view course_folder, ProgramWindow) {
  started.push_back("player " + std::string(course_folder));
  return true;
}

// Addresses that IsWebAddress rejects are refused with false and are not recorded.
bool RecordingHostProcesses::OpenWebAddress(std::string_view address) {
  if (!IsWebAddress(address)) return false;
  web_addresses.emplace_back(address);
  return true;
}

// Throwing ProgramEnded unwinds to the test instead of ending the process that runs all the tests.
void RecordingHostProcesses::EndProgram(int status) { throw ProgramEnded{status}; }

namespace {

// A function-local static shared by the WindowManager constructor, destructor and Name(); it stays
// empty while no window manager runs.
std::string& RunningWindowManager() {
  static std::string name;
  return name;
}

// Runs a program and returns its standard output ("" when it fails).
std::string Output(const QString& program, const QStringList& arguments) {
  // Waits at most 10 s; a timeout, a crash or a nonzero exit code all give an empty string.
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    return {};
  }
  return process.readAllStandardOutput().toStdString();
}

// Before the program's display connection exists: through xprop.
std::string Shell(const std::string& command) {
  // Reads the whole output in 256-byte chunks; when popen fails the result is empty, and the
  // command's exit status is not looked at.
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// The running manager is taken to be up when the root's _NET_SUPPORTING_WM_CHECK names a window
// that has _NET_WM_NAME. For xprop output "... window id # 0x400001", the id starts 12 characters
// after the match, the length of "window id # ", and ends at the next space or newline.
bool WindowManagerIsUp() {
  std::string check = Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null");
  std::size_t at = check.find("window id # ");
  if (at == std::string::npos) return false;
  std::string id = check.substr(at + 12);
  id = id.substr(0, id.find_first_of(" \n"));
  return Shell("xprop -id " + id + " _NET_WM_NAME 2>/dev/null").find("_NET_WM_NAME") != std::string::npos &&
         Shell("xprop -id " + id + " _NET_WM_NAME 2>/dev/null").find("not found") == std::string::npos;
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // A Qt platform other than X11 has no X11 native interface, so every x11 function below throws
  // through this call.
  if (x11 == nullptr) throw std::runtime_error("the tests need an X display");
  return x11->connection();
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

// Interns the atom, creating it when the server lacks it (only_if_exists is 0); a failed reply
// gives XCB_ATOM_NONE. xcb replies are malloc'ed, hence std::free.
xcb_atom_t Atom(const char* name) {
  xcb_connection_t* c = Connection();
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply != nullptr) atom = reply->atom;
  std::free(reply);
  return atom;
}

// The length argument counts 4-byte units, so at most 1024 values are read, while the returned
// value length is in bytes: four CARDINALs are 16 bytes and give four entries. Properties of
// another format, or missing ones, give an empty vector.
std::vector<std::uint32_t> Property(xcb_window_t w, const char* name, xcb_atom_t type) {
  xcb_connection_t* c = Connection();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, Atom(name), type, 0, 1024), nullptr);
  std::vector<std::uint32_t> values;
  if (reply != nullptr && reply->format == 32) {
    auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

// Also reports the parent through the optional out-parameter; on a failed query the list is empty
// and *parent is left untouched.
std::vector<xcb_window_t> Children(xcb_window_t w, xcb_window_t* parent = nullptr) {
  xcb_connection_t* c = Connection();
  xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
  std::vector<xcb_window_t> children;
  if (reply != nullptr) {
    xcb_window_t* list = xcb_query_tree_children(reply);
    children.assign(list, list + xcb_query_tree_children_length(reply));
    if (parent != nullptr) *parent = reply->parent;
  }
  std::free(reply);
  return children;
}

// Override-redirect windows such as menus and tooltips are left out, as a window manager would not
// manage them.
bool Viewable(xcb_window_t w) {
  xcb_connection_t* c = Connection();
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE && !reply->override_redirect;
  std::free(reply);
  return viewable;
}

// Falls back to 1.0 when there is no primary screen.
double Ratio() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Converts device-independent pixels to the X server's pixels: 100 at a ratio of 1.5 gives 150.
QString PhysicalPixels(int logical) { return QString::number(static_cast<int>(std::lround(logical * Ratio()))); }

}  // namespace

// With MIRVANE_TEST_WM unset or "none", nothing starts and Name() stays empty. A manager already
// running would make the stacking and focus checks ambiguous, so the constructor throws.
WindowManager::WindowManager() {
  std::string name = qEnvironmentVariable("MIRVANE_TEST_WM").toStdString();
  if (name.empty() || name == "none") return;
  if (WindowManagerIsUp()) throw std::runtime_error("a window manager already runs in this display");
  // name.data() is writable since C++17; the argument list is only argv[0].
  char* argv[] = {name.data(), nullptr};
  // A few tries: on a busy machine a window manager may give up at its start.
  for (int attempt = 0; attempt < 3 && !WindowManagerIsUp(); ++attempt) {
    // A manager spawned by an earlier attempt that is still alive but never came up is ended and
    // reaped before the next spawn.
    if (pid_ != 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    pid_t pid = 0;
    if (::posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv, environ) != 0) {
      throw std::runtime_error("cannot start the window manager " + name);
    }
    pid_ = pid;
    // Polls for up to 100 × 50 ms = 5 s per attempt; a child that has already exited ends the wait
    // early, so the next attempt spawns again.
    for (int i = 0; i < 100 && !WindowManagerIsUp(); ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it gave up
        pid_ = 0;
        break;
      }
      ::usleep(50000);
    }
  }
  if (!WindowManagerIsUp()) throw std::runtime_error("the window manager " + name + " did not start");
  // Published only after the manager is confirmed up, so Stacking trusts _NET_CLIENT_LIST_STACKING
  // only then.
  RunningWindowManager() = name;
}

WindowManager::~WindowManager() {
  // When no manager was started, the name was never set, so there is nothing to end or clear.
  if (pid_ == 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  RunningWindowManager().clear();
}

const std::string& WindowManager::Name() { return RunningWindowManager(); }

namespace x11 {

std::vector<Window> Stacking() {
  // Sends Qt's buffered requests to the server before the query, so the answer reflects them.
  xcb_flush(Connection());
  if (!WindowManager::Name().empty()) {
    // With a manager: its client list, bottom to top. Without one, the root's children come back
    // from the server in stacking order and are filtered to viewable ones.
    std::vector<std::uint32_t> list = Property(Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return {list.begin(), list.end()};
  }
  std::vector<Window> shown;
  for (xcb_window_t w : Children(Root())) {
    if (Viewable(w)) shown.push_back(w);
  }
  return shown;
}

// The input focus may sit on a child inside a client window. This climbs parents until it reaches
// a window with WM_STATE, or one whose parent is the root; XCB_WINDOW_NONE comes back when there
// is no focus.
Window Focus() {
  xcb_connection_t* c = Connection();
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  xcb_window_t w = XCB_WINDOW_NONE;
  if (reply != nullptr) w = reply->focus;
  std::free(reply);
  // Up to the client window: the one a window manager manages (it has
  // WM_STATE), or a window right under the root.
  const xcb_window_t root = Root();
  while (w != XCB_WINDOW_NONE && w != root && Property(w, "WM_STATE", XCB_ATOM_ANY).empty()) {
    xcb_window_t parent = XCB_WINDOW_NONE;
    Children(w, &parent);
    if (parent == root || parent == XCB_WINDOW_NONE) break;
    w = parent;
  }
  return w;
}

Window TransientFor(Window w) {
  // 0 when the window has no WM_TRANSIENT_FOR.
  std::vector<std::uint32_t> owner = Property(static_cast<xcb_window_t>(w), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
  return owner.empty() ? 0 : owner.front();
}

std::vector<std::string> States(Window w) {
  std::vector<std::string> names;
  xcb_connection_t* c = Connection();
  // Each atom costs one round trip for its name, such as "_NET_WM_STATE_ABOVE"; atoms whose name
  // lookup fails are skipped.
  for (std::uint32_t atom : Property(static_cast<xcb_window_t>(w), "_NET_WM_STATE", XCB_ATOM_ATOM)) {
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (reply != nullptr) names.emplace_back(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
  }
  return names;
}

QRect FrameGeometry(Window w) {
  // The window on the screen, with the title bar and borders the window
  // manager draws around it (_NET_FRAME_EXTENTS: without the invisible edges
  // some window managers' frames have).
  xcb_connection_t* c = Connection();
  const auto window = static_cast<xcb_window_t>(w);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  xcb_translate_coordinates_reply_t* at =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, Root(), 0, 0), nullptr);
  // Stays an empty QRect when either query fails.
  QRect rect;
  if (g != nullptr && at != nullptr) {
    std::vector<std::uint32_t> e = Property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (e.size() != 4) e = {0, 0, 0, 0};  // left, right, top, bottom
    const double r = Ratio();
    // Translating the window's (0, 0) to the root gives its inside corner; the frame extents are
    // subtracted and added around it. At 100,80 with a 400×300 size and extents 1,1,24,1, this
    // gives 99,56 and 402×326 server pixels; at ratio 2 that is 50,28 and 201×163, since
    // lround(49.5) is 50.
    const int left = at->dst_x - static_cast<int>(e[0]);
    const int top = at->dst_y - static_cast<int>(e[2]);
    const int width = g->width + static_cast<int>(e[0] + e[1]);
    const int height = g->height + static_cast<int>(e[2] + e[3]);
    rect = QRect(QPoint(static_cast<int>(std::lround(left / r)), static_cast<int>(std::lround(top / r))),
                 QSize(static_cast<int>(std::lround(width / r)), static_cast<int>(std::lround(height / r))));
  }
  std::free(g);
  std::free(at);
  return rect;
}

void Click(QPoint global) {
  // --sync waits until the pointer has reached the point before clicking; the 300 ms wait gives
  // the manager and the program time to react.
  Output("xdotool", {"mousemove", "--sync", PhysicalPixels(global.x()), PhysicalPixels(global.y()), "click", "1"});
  QTest::qWait(300);
}

void Key(const std::string& key) {
  // The key uses xdotool's key syntax; it goes to whatever window has the focus.
  Output("xdotool", {"key", QString::fromStdString(key)});
  QTest::qWait(200);
}

void Type(const QString& text) {
  // xdotool types with 40 ms between characters.
  Output("xdotool", {"type", "--delay", "40", text});
  QTest::qWait(200);
}

}  // namespace x11

namespace {

std::string TempFolder(const char* what) {
  // mkdtemp replaces the XXXXXX in place with unique characters and creates the folder; a failure
  // throws.
  std::string folder = std::filesystem::temp_directory_path() / (std::string("mirvane-") + what + "-XXXXXX");
  if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no temporary folder");
  return folder;
}

}  // namespace

// A process-wide list that each DesktopRun constructor clears, so it only holds one run's entries.
std::vector<std::string>& BrowserTrace() {
  static std::vector<std::string> trace;
  return trace;
}

std::vector<std::string>& PageReports() {
  static std::vector<std::string> reports;
  return reports;
}

// Both temporary folders are created before anything else, so the destructor always has two
// folders to remove.
DesktopRun::DesktopRun(const std::string& course, const std::vector<std::string>& settings)
    : folder_(TempFolder("course")), home_(TempFolder("home")) {
  // A missing course folder makes std::filesystem::copy throw. The movies are copied second, with
  // overwrite, so a movie replaces a file of the same name from the source tree.
  std::filesystem::copy(std::string(MIRVANE_SOURCE_DIR) + "/" + course, folder_,
                        std::filesystem::copy_options::recursive);
  const std::string movies = std::string(MIRVANE_MOVIES_DIR) + "/" + course;
  if (std::filesystem::exists(movies)) {
    std::filesystem::copy(movies, folder_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  BrowserTrace().clear();
  PageReports().clear();
  // The settings file: given keys replace their lines.
  std::ifstream in(folder_ + "/mirvane.ini", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string out;
  std::string line;
  std::vector<bool> used(settings.size(), false);
  while (std::getline(text, line)) {
    // Lines lose a trailing CR so every line is written back with a single CRLF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool replaced = false;
    for (std::size_t i = 0; i < settings.size(); ++i) {
      // The key keeps its '=', so "Language=fr" matches "Language=..." but not "LanguageFile=...".
      // A setting without '=' gives an empty key: npos + 1 is 0, and an empty key prefix-matches
      // every line.
      std::string key = settings[i].substr(0, settings[i].find('=') + 1);
      // A case-sensitive prefix test. Each matching line is replaced, and a line matched by
      // several settings is replaced by all of them.
      if (line.rfind(key, 0) == 0) {
        out += settings[i] + "\r\n";
        used[i] = replaced = true;
      }
    }
    if (!replaced) out += line + "\r\n";
  }
  for (std::size_t i = 0; i < settings.size(); ++i) {
    // Settings that matched no line are appended at the end, in the order given.
    if (!used[i]) out += settings[i] + "\r\n";
  }
  // Written in binary mode so the CRLF endings are kept as written.
  std::ofstream(folder_ + "/mirvane.ini", std::ios::binary) << out;

  // The processes hold a reference to files_, which is still null here and only set on the next
  // lines; ProgramExists must not run before files_ is assigned.
  auto processes = std::make_unique<RecordingHostProcesses>(files_);
  host_ = std::make_unique<DesktopPlatform>(folder_ + "/", home_, std::move(processes));
  files_ = &host_->platform().files;
  app_ = std::make_unique<App>(host_->platform());
  // The windows are attached before RegisterProgramWindows and before Watch starts answering
  // boxes.
  host_->windows().Attach(*app_);
  host_->dialogs().SetLanguage([this]() { return app_->Language; });
  RegisterProgramWindows(*app_);
  Watch();
}

DesktopRun::~DesktopRun() {
  // Deleting the watcher first stops its timer, so no box is answered while the run is torn down.
  delete watcher_;
  // The pages stop first: a page still loading, or reloading on a timer,
  // would ask the course's scheme for files of a program that is gone.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    for (QWebEngineView* view : w->findChildren<QWebEngineView*>()) view->load(QUrl("about:blank"));
  }
  QTest::qWait(100);
  // Windows are hidden and detached before the App goes, so no widget refers to the App after it
  // is destroyed.
  for (FormWidget* w : host_->windows().Widgets()) w->hide();
  host_->windows().Detach();
  app_.reset();
  // Let the engine finish with the pages before their folders go.
  QTest::qWait(200);
  std::filesystem::remove_all(folder_);
  std::filesystem::remove_all(home_);
}

void DesktopRun::Start() {
  // Startup runs through the windows' dispatcher, so this call returns at once; tests then drive
  // the event loop with WaitFor.
  host_->windows().Dispatch([this]() { RunStartup(*app_); });
}

bool DesktopRun::WaitFor(const std::function<bool()>& done, int ms) {
  // done is checked before the clock, so even ms = 0 checks once. Each round processes events for
  // up to 50 ms and then waits 20 ms.
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QTest::qWait(20);
  }
  return true;
}

void DesktopRun::Watch() {
  // Message boxes are modal: they are answered from the event loop they run.
  watcher_ = new QObject;
  auto* timer = new QTimer(watcher_);
  QObject::connect(timer, &QTimer::timeout, watcher_, [this]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || (answers_.empty() && box_hands_.empty())) return;
    // The mark keeps a box from being handled twice by later ticks while its click or hand is
    // still taking effect.
    if (box->property("mirvane-answered").toBool()) return;
    box->setProperty("mirvane-answered", true);
    // Hands go before queued answers. Either way the box's text is kept in messages before it is
    // answered.
    if (!box_hands_.empty()) {
      auto hand = std::move(box_hands_.front());
      box_hands_.pop_front();
      messages.push_back(box->text().toStdString());
      hand(box);
      return;
    }
    messages.push_back(box->text().toStdString());
    if (!shoot_next_message.empty()) {
      // The pause lets the box be drawn before the screen is captured.
      QTest::qWait(300);
      Screenshot(shoot_next_message);
      shoot_next_message.clear();
    }
    // Null when the box lacks that standard button; the answer is still used up and the box stays
    // open.
    QAbstractButton* button = box->button(answers_.front());
    answers_.pop_front();
    if (button != nullptr) button->click();
  });
  timer->start(100);
}

void DesktopRun::Answer(std::vector<QMessageBox::StandardButton> buttons) {
  // Appended after any answers still queued.
  for (auto b : buttons) answers_.push_back(b);
}

FormWidget* DesktopRun::Window(const std::string& name) {
  // Null for a form name the App does not know.
  Form* form = app_->forms.Find(name);
  return form == nullptr ? nullptr : host_->windows().WidgetOf(*form);
}

QWidget* DesktopRun::Control(const std::string& window, const std::string& control) {
  FormWidget* w = Window(window);
  return w == nullptr ? nullptr : w->ControlWidget(control);
}

void DesktopRun::Type(const std::string& window, const std::string& control, const QString& text) {
  QWidget* w = Control(window, control);
  if (w == nullptr) throw std::runtime_error("no control " + window + "." + control);
  w->setFocus();
  // Keys go straight to the widget as Qt events, not through the X server, so the window manager
  // sees none of them.
  QTest::keyClicks(w, text);
}

void DesktopRun::Click(const std::string& window, const std::string& control) {
  QWidget* w = Control(window, control);
  if (w == nullptr) throw std::runtime_error("no control " + window + "." + control);
  // Clicks the middle of the widget's own rectangle.
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QVariant DesktopRun::Eval(const std::string& window, const std::string& browser, const QString& js) {
  auto* view = qobject_cast<QWebEngineView*>(Control(window, browser));
  if (view == nullptr) return {};
  // The answer may come after the wait has given up (a page busy for longer):
  // it then goes to a result nobody reads, not to this finished call's stack.
  struct Answer {
    QVariant value;
    bool done = false;
  };
  auto answer = std::make_shared<Answer>();
  view->page()->runJavaScript(js, [answer](const QVariant& v) {
    answer->value = v;
    answer->done = true;
  });
  // The result of WaitFor is not checked; after a timeout the value is an invalid QVariant.
  WaitFor([&]() { return answer->done; }, 5000);
  return answer->value;
}

// The first visible top-level dialog that holds a web view.
QWidget* DesktopRun::PageDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog != nullptr && dialog->isVisible() && dialog->findChild<QWebEngineView*>() != nullptr) return dialog;
  }
  return nullptr;
}

// Same pattern as Eval, with a shared pair keeping the result alive for a late callback.
QVariant DesktopRun::EvalInDialog(QWidget* dialog, const QString& js) {
  auto* view = dialog != nullptr ? dialog->findChild<QWebEngineView*>() : nullptr;
  if (view == nullptr) return {};
  auto answer = std::make_shared<std::pair<QVariant, bool>>();
  view->page()->runJavaScript(js, [answer](const QVariant& v) {
    answer->first = v;
    answer->second = true;
  });
  WaitFor([&]() { return answer->second; }, 5000);
  return answer->first;
}

namespace {

// Where an element of a frame ("" for the top page, else the frame's name)
// lies in the view, scrolled into sight; nothing when there is no such element.
std::optional<QPoint> ElementCentre(DesktopRun& run, const std::string& window,
                                    const std::string& browser, const QString& frame,
                                    const QString& selector) {
  // The script picks the top window or the named frame, scrolls the element to the middle and adds
  // the frame element's offset. An element 20 wide at left 10, in a frame at left 100, gives x =
  // 120, measured in the view. Quotes in the selector are escaped; the frame name is inserted as
  // given.
  QString js = QString(
      "(function(){var w=%1;var d=w.document;var e=d.querySelector(%2);if(!e)return null;"
      "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();var x=r.left+r.width/2,"
      "y=r.top+r.height/2;if(w!==window){var f=w.frameElement.getBoundingClientRect();x+=f.left;"
      "y+=f.top;}return [x,y];})()")
                   .arg(frame.isEmpty() ? "window" : "window.frames['" + frame + "']",
                        "'" + QString(selector).replace("'", "\\'") + "'");
  QVariantList at = run.Eval(window, browser, js).toList();
  if (at.size() != 2) return std::nullopt;
  // Fractions are truncated toward zero.
  return QPoint(static_cast<int>(at[0].toDouble()), static_cast<int>(at[1].toDouble()));
}

}  // namespace

bool DesktopRun::ClickInPage(const std::string& window, const std::string& browser,
                             const QString& frame, const QString& selector) {
  auto* view = qobject_cast<QWebEngineView*>(Control(window, browser));
  if (view == nullptr) return false;
  std::optional<QPoint> point = ElementCentre(*this, window, browser, frame, selector);
  if (!point) return false;
  // The mouse events go to the focus proxy when there is one, the widget that takes a web view's
  // input, and otherwise to the view.
  QWidget* target = view->focusProxy() != nullptr ? view->focusProxy() : view;
  QTest::mouseClick(target, Qt::LeftButton, {}, *point);
  return true;
}

std::optional<QPoint> DesktopRun::PagePoint(const std::string& window, const std::string& browser,
                                           const QString& frame, const QString& selector) {
  auto* view = qobject_cast<QWebEngineView*>(Control(window, browser));
  if (view == nullptr) return std::nullopt;
  std::optional<QPoint> point = ElementCentre(*this, window, browser, frame, selector);
  if (!point) return std::nullopt;
  // Converts the point from the view to the screen, the form that x11::Click takes.
  return view->mapToGlobal(*point);
}

x11::Window DesktopRun::XWindow(const std::string& window) {
  FormWidget* w = Window(window);
  // 0 for an unknown window, one not shown, or one without a native window.
  if (w == nullptr || !w->isVisible() || w->windowHandle() == nullptr) return 0;
  return static_cast<x11::Window>(w->windowHandle()->winId());
}

std::string DesktopRun::Screenshot(const std::string& name) {
  std::filesystem::create_directories(MIRVANE_ARTIFACTS_DIR);
  std::string path = std::string(MIRVANE_ARTIFACTS_DIR) + "/" + name + ".png";
  QScreen* screen = QGuiApplication::primaryScreen();
  // grabWindow(0) captures the whole screen; without a screen nothing is saved, but the path is
  // still returned.
  if (screen != nullptr) screen->grabWindow(0).save(QString::fromStdString(path));
  return path;
}

std::vector<std::pair<std::string, std::string>> DesktopRun::Record(const std::string& user) {
  // ListRecord reads the current user's record, so the user is swapped in for the call and the
  // previous user is put back.
  std::string saved = app_->CurrentUser;
  app_->CurrentUser = user;
  auto entries = ListRecord(*app_);
  app_->CurrentUser = saved;
  return entries;
}

std::string DesktopRun::RecordValue(const std::string& user, const std::string& key) {
  // The first entry with that key wins.
  for (const auto& [k, v] : Record(user)) {
    if (k == key) return v;
  }
  return "<absent>";
}

std::string DesktopRun::Progress() {
  // Reads the body text of frames[1] of frmMain's wbContent browser; a missing frame or body gives
  // an empty string.
  return Eval("frmMain", "wbContent",
              "(function(){var f=window.frames[1];return f&&f.document&&f.document.body?"
              "f.document.body.textContent:'';})()")
      .toString()
      .toStdString();
}

std::string DesktopRun::ContentPage() {
  // Reading location throws in the page when the frame's origin differs; the catch turns that into
  // an empty string.
  return Eval("frmMain", "wbContent",
              "(function(){try{return window.frames[0].location.pathname;}catch(e){return '';}})()")
      .toString()
      .toStdString();
}

// Forwarded from the windows layer.
std::optional<int> DesktopRun::ended() const { return host_->windows().ended(); }

}  // namespace mirvane::test
