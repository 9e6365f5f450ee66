#include "desktop/qt_window_system.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "desktop/course_scheme.h"
#include "desktop/flash_program.h"
#include "desktop/form_widget.h"
#include "desktop/page_scripts.h"
#include "desktop/web_browser.h"

namespace mirvane {

QtWindowSystem::QtWindowSystem(QObject* parent) : QObject(parent), trim_(new MemoryTrim(this)) {
  profile_ = new QWebEngineProfile(this);  // off the record: nothing of a run is kept
  SetUpCourseProfile(profile_);
  flash_program_ = new FlashProgram(profile_, this);
}

QtWindowSystem::~QtWindowSystem() {
  // The pages go before the profile they were made with.
  // A window still open with an owner goes with its owner: each is deleted once.
  std::vector<QPointer<FormWidget>> open;
  for (const auto& [form, widget] : widgets_) open.emplace_back(widget);
  widgets_.clear();
  for (const auto& widget : open) delete widget.data();
  delete flash_program_;
  delete warm_page_.data();  // still there when no page of the program loaded (the run ended at the login)
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtWindowSystem::Attach(App& app) {
  app_ = &app;
  dialogs_ = new ModalDialogs(app, [this]() { return FrontWindow(); }, this);
  scheme_ = new CourseSchemeHandler(app, this, [this](QWebEngineUrlRequestJob* job) { dialogs_->Open(job); });
  profile_->installUrlSchemeHandler(kCourseScheme, scheme_);
  // The engine starts now, while the login screen is shown: its renderer
  // process is up when the player opens its course (the player's pages share
  // it), so the learner does not wait for it after the login.
  warm_page_ = new QWebEnginePage(profile_, this);
  warm_page_->load(QUrl("about:blank"));
}

void QtWindowSystem::Detach() {
  if (scheme_ != nullptr) scheme_->Detach();
}

FormWidget* QtWindowSystem::WidgetOf(const Form& form) const {
  auto it = widgets_.find(&form);
  return it == widgets_.end() ? nullptr : it->second;
}

std::vector<FormWidget*> QtWindowSystem::Widgets() const {
  std::vector<FormWidget*> all;
  for (const auto& [form, widget] : widgets_) all.push_back(widget);
  return all;
}

FormWidget& QtWindowSystem::Widget(Form& form) {
  if (FormWidget* w = WidgetOf(form)) return *w;
  auto* w = new FormWidget(*this, form);
  widgets_[&form] = w;
  return *w;
}

std::unique_ptr<Browser> QtWindowSystem::CreateBrowser(Form& form, const Control& control) {
  FormWidget& widget = Widget(form);
  Form* owner = &form;
  std::string name = control.name;
  BrowserHost host;
  host.before_navigate = [this, owner, name](const std::string& url) {
    bool cancel = false;
    if (WidgetOf(*owner) == nullptr) return true;
    Dispatch([owner, name, url, &cancel]() { owner->BeforeNavigate2(name, url, cancel); });
    return !cancel;
  };
  host.document_complete = [this, owner, name](const std::string& url) {
    if (WidgetOf(*owner) == nullptr) return;
    Dispatch([owner, name, url]() { owner->DocumentComplete(name, url); });
  };
  host.url_for = [this](const std::string& address) { return CourseUrlFor(*app_, address); };
  host.open_outside = [this](const std::string& address) {
    app_->platform.processes.OpenWebAddress(address);
  };
  auto browser = std::make_unique<WebBrowser>(profile_, &widget, std::move(host));
  widget.Adopt(name, browser->view());
  QObject::connect(browser->view(), &QWebEngineView::loadFinished, trim_, &MemoryTrim::Soon);
  flash_program_->Watch(browser->view());
  // The warm-up page goes once a page of the program has loaded (its renderer
  // process stays for the program's pages).
  if (warm_page_ != nullptr) {
    QObject::connect(browser->view(), &QWebEngineView::loadFinished, this, [this]() {
      if (warm_page_ != nullptr) warm_page_->deleteLater();
    });
  }
  return browser;
}

void QtWindowSystem::ShowWindow(Form& form, ShowMode mode, Form* owner) {
  FormWidget& widget = Widget(form);
  if (widget.isVisible()) {
    widget.raise();
    widget.activateWindow();
    Raised(widget);
    return;
  }
  // A modal window keeps the others disabled until it is closed. The call
  // does not wait: the page that asked for it (through a script address the
  // player is still answering) could not go on loading meanwhile, and no
  // procedure of the program does anything after showing a modal window.
  if (mode == ShowMode::Modal) widget.setWindowModality(Qt::ApplicationModal);
  FormWidget* owner_widget = owner != nullptr ? &Widget(*owner) : nullptr;
  if (owner_widget != nullptr && !owner_widget->isVisible()) {
    // The backdrop opens the player while it loads, before it is on the
    // screen itself: the player appears right after it, since a window
    // manager stacks a window above its owner only when the owner is there
    // first (else the backdrop, mapped later, covers the player).
    waiting_.emplace_back(owner_widget, &widget);
    return;
  }
  widget.ShowFirst(owner_widget);
  Raised(widget);
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->first != &widget) {
      ++it;
      continue;
    }
    QPointer<FormWidget> child = it->second;
    it = waiting_.erase(it);
    if (child != nullptr && child->form() != nullptr && !child->isVisible()) {
      child->ShowFirst(&widget);
      Raised(*child);
    }
  }
}

void QtWindowSystem::Raised(FormWidget& widget) {
  front_.erase(std::remove(front_.begin(), front_.end(), &widget), front_.end());
  front_.emplace_back(&widget);
}

QWidget* QtWindowSystem::FrontWindow() const {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) return modal;
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) return active;
  for (auto it = front_.rbegin(); it != front_.rend(); ++it) {
    if (*it != nullptr && (*it)->isVisible()) return *it;
  }
  return nullptr;
}

void QtWindowSystem::CloseWindow(Form& form) {
  FormWidget* widget = WidgetOf(form);
  if (widget == nullptr) return;
  widgets_.erase(&form);
  for (const Control& c : form.controls()) {
    if (c.kind != ControlKind::Browser) continue;
    if (auto* browser = dynamic_cast<WebBrowser*>(form.browser(c.name))) browser->Detach();
  }
  const bool had_keyboard = widget->isActiveWindow() || QApplication::activeWindow() == nullptr;
  auto* owner = dynamic_cast<FormWidget*>(widget->parentWidget());
  widget->Release();
  widget->hide();
  // Windows it owns stay while their models are loaded: they lose their owner.
  for (const auto& [other_form, other] : widgets_) {
    if (other->parentWidget() == widget) other->setParent(nullptr, other->windowFlags());
  }
  widget->deleteLater();
  // The keys go back to the owner's page (the review window closes over the
  // course page), not to the button that opened the window.
  if (had_keyboard && owner != nullptr && owner->isVisible() && owner->form() != nullptr) {
    owner->activateWindow();
    owner->FocusPage();
  }
}

double QtWindowSystem::ScreenWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return Twips(screen != nullptr ? screen->availableGeometry().width() : 1024);
}

double QtWindowSystem::ScreenHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return Twips(screen != nullptr ? screen->availableGeometry().height() : 768);
}

void QtWindowSystem::SyncAll() {
  for (const auto& [form, widget] : widgets_) widget->Sync();
}

void QtWindowSystem::Dispatch(const std::function<void()>& procedure) {
  ++depth_;
  try {
    procedure();
  } catch (const ProgramEnded& end) {
    // Only a platform that keeps the process alive unwinds (a test's): the
    // program is over, so its windows go. (Quitting the event loop here would
    // leave every later modal loop returning at once.)
    ended_ = end.status;
    for (const auto& [form, widget] : widgets_) widget->hide();
  } catch (const std::exception& error) {
    QMessageBox::critical(QApplication::activeWindow(), kProgramTitle, error.what());
  }
  --depth_;
  if (depth_ == 0 && app_ != nullptr) app_->forms.ReleaseUnloaded();
  SyncAll();
  // The course is known once the start-up has run (flash_program.h).
  if (depth_ == 0 && app_ != nullptr && !app_->ContentFolder.empty()) {
    flash_program_->CourseKnown(app_->platform.files, app_->ContentFolder);
  }
}

}  // namespace mirvane
