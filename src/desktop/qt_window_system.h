// The window layer of the desktop: draws the core's window models with Qt
// Widgets, makes their browsers with Qt WebEngine, and hands the user's
// actions to the windows' event procedures. A window class of the core needs
// nothing here: every control kind is drawn from its model.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "desktop/form_widget.h"
#include "desktop/memory_trim.h"
#include "desktop/modal_dialog.h"
#include "platform/window_system.h"
#include "session/app.h"

class QWebEngineProfile;
class QWebEnginePage;

namespace mirvane {

class CourseSchemeHandler;
class FlashProgram;

class QtWindowSystem : public QObject, public WindowSystem {
 public:
  explicit QtWindowSystem(QObject* parent = nullptr);
  ~QtWindowSystem() override;

  // The program whose windows these are (made after its platform).
  void Attach(App& app);
  // Before the App goes: the course's scheme refuses the requests of pages
  // that are still running.
  void Detach();
  App& app() { return *app_; }

  std::unique_ptr<Browser> CreateBrowser(Form& form, const Control& control) override;
  void ShowWindow(Form& form, ShowMode mode, Form* owner) override;
  void CloseWindow(Form& form) override;
  double ScreenWidth() override;
  double ScreenHeight() override;

  // Runs one event procedure of the core: a failure is shown rather than
  // lost, windows unloaded by it are released once the outermost procedure
  // is done, and every window is drawn again from its model.
  void Dispatch(const std::function<void()>& procedure);

  // The widget of a loaded window, or null.
  FormWidget* WidgetOf(const Form& form) const;
  // Every window on the screen, for tests and screenshots.
  std::vector<FormWidget*> Widgets() const;
  // The window a message box belongs to: the modal or active window, else
  // the program's window shown or raised last; null when none is shown.
  QWidget* FrontWindow() const;
  // The status the program ended with, when its platform unwinds instead of
  // ending the process.
  std::optional<int> ended() const { return ended_; }

 private:
  FormWidget& Widget(Form& form);
  void SyncAll();
  void Raised(FormWidget& widget);

  App* app_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  ModalDialogs* dialogs_ = nullptr;
  CourseSchemeHandler* scheme_ = nullptr;  // the course's scheme, for this App  // the pages' modal dialogs (showModalDialog)
  QPointer<QWebEnginePage> warm_page_;  // starts the engine before a page of the program
  MemoryTrim* trim_;
  std::map<const Form*, FormWidget*> widgets_;
  // Owned windows waiting for their owner to appear: (owner, window).
  std::vector<std::pair<QPointer<FormWidget>, QPointer<FormWidget>>> waiting_;
  // Shown windows, the one shown or raised last at the end.
  std::vector<QPointer<FormWidget>> front_;
  int depth_ = 0;
  FlashProgram* flash_program_;  // the Flash emulator's program compiled once (flash_program.h)
  std::optional<int> ended_;
};

}  // namespace mirvane
