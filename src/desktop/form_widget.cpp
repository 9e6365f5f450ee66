#include "desktop/form_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "desktop/control_style.h"
#include "desktop/qt_window_system.h"
#include "desktop/window_placement.h"
#include "desktop/x11_window.h"

namespace mirvane {

FormWidget::FormWidget(QtWindowSystem& windows, Form& form)
    : QWidget(nullptr), windows_(windows), form_(&form) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setObjectName(QString::fromStdString(form.name()));
  Qt::WindowFlags flags = Qt::Window;
  // A border with nothing in its title bar (no caption, close box or
  // buttons) has no title bar at all: the backdrop is white edge to edge.
  const bool bare_border = form.caption.empty() && !form.control_box && !form.min_button && !form.max_button;
  if (form.border == BorderStyle::None || bare_border) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (form.control_box) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (form.min_button) flags |= Qt::WindowMinimizeButtonHint;
    if (form.max_button) flags |= Qt::WindowMaximizeButtonHint;
  }
  // A window without controls (the backdrop) has nothing to type into: the
  // window manager gives the keyboard to the windows over it instead.
  if (form.controls().empty()) flags |= Qt::WindowDoesNotAcceptFocus;
  setWindowFlags(flags);
  if (!form.picture.empty()) picture_ = QPixmap(":/" + QString::fromStdString(form.picture) + ".png");
  // A window of nothing but its colour (the backdrop, over the whole screen)
  // is filled by the X server: drawn by the toolkit, it would hold a buffer
  // of its size for good (4 bytes a pixel) while the player covers it.
  server_filled_ = form.controls().empty() && form.picture.empty() && ServerPixel(Qt::white).has_value();
  if (server_filled_) {
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  Build();
}

QPaintEngine* FormWidget::paintEngine() const {
  return server_filled_ ? nullptr : QWidget::paintEngine();
}

void FormWidget::Release() {
  form_ = nullptr;
  for (auto& [name, widget] : widgets_) widget->removeEventFilter(this);
}

void FormWidget::Build() {
  // Containers first, so that every control finds the widget it sits in.
  for (const Control& c : form_->controls()) {
    QWidget* w = nullptr;
    const QString name = QString::fromStdString(c.name);
    switch (c.kind) {
      case ControlKind::Label:
      case ControlKind::Image: {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        w = label;
        break;
      }
      case ControlKind::TextBox:
        if (c.multi_line) {
          auto* box = new QPlainTextEdit(this);
          box->setVerticalScrollBarPolicy(c.vertical_scroll_bar ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAsNeeded);
          QObject::connect(box, &QPlainTextEdit::textChanged, this, [this, box, name]() {
            if (syncing_ || form_ == nullptr) return;
            if (Control* m = form_->FindControl(name.toStdString())) m->text = box->toPlainText().replace("\n", "\r\n").toStdString();
          });
          w = box;
        } else {
          auto* box = new QLineEdit(this);
          QObject::connect(box, &QLineEdit::textEdited, this, [this, box, name](const QString&) {
            if (form_ == nullptr) return;
            std::string control = name.toStdString();
            if (Control* m = form_->FindControl(control)) m->text = box->text().toStdString();
            Form* f = form_;
            windows_.Dispatch([f, control]() { f->Change(control); });
          });
          QObject::connect(box, &QLineEdit::returnPressed, this, [this, name]() {
            if (form_ == nullptr) return;
            Form* f = form_;
            std::string control = name.toStdString();
            windows_.Dispatch([f, control]() { PressKey(*f, control, 13); });
          });
          w = box;
        }
        break;
      case ControlKind::Button: {
        auto* button = new QPushButton(this);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, this, [this, name]() {
          if (form_ == nullptr) return;
          Form* f = form_;
          std::string control = name.toStdString();
          windows_.Dispatch([f, control]() { f->Click(control); });
        });
        w = button;
        break;
      }
      case ControlKind::Frame:
        w = new QGroupBox(this);
        break;
      case ControlKind::PictureBox: {
        auto* box = new QWidget(this);
        box->setAutoFillBackground(true);
        w = box;
        break;
      }
      case ControlKind::Browser:
        continue;  // the browser's view comes from the window system
    }
    w->setObjectName(name);
    w->installEventFilter(this);
    widgets_[c.name] = w;
  }
  for (const Control& c : form_->controls()) {
    auto it = widgets_.find(c.name);
    if (it == widgets_.end() || c.container.empty()) continue;
    auto parent = widgets_.find(c.container);
    if (parent != widgets_.end()) it->second->setParent(parent->second);
  }
}

void FormWidget::Adopt(const std::string& control, QWidget* view) {
  // A browser draws through the graphics stack, which a window must be made
  // for: without this hidden stand-in for it, the window would be made for
  // plain drawing and then made again when its page first draws, and to a
  // window manager a window made again is a new window (placed, stacked and
  // focused anew).
  if (findChild<QOpenGLWidget*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
    auto* stand_in = new QOpenGLWidget(this);
    stand_in->setObjectName("graphics-stand-in");
    stand_in->setGeometry(0, 0, 1, 1);
    stand_in->hide();
  }
  view->setParent(this);
  view->setObjectName(QString::fromStdString(control));
  widgets_[control] = view;
  view->lower();
}

QWidget* FormWidget::ControlWidget(const std::string& control) const {
  auto it = widgets_.find(control);
  return it == widgets_.end() ? nullptr : it->second;
}

void FormWidget::Sync() {
  if (form_ == nullptr) return;
  syncing_ = true;
  // Only what changed since the last drawing is drawn again: a page command
  // changes one control or none, and every event ends with a drawing.
  if (!drawn_window_ || form_->caption != drawn_caption_) {
    setWindowTitle(QString::fromStdString(form_->caption));
    drawn_caption_ = form_->caption;
  }
  if (!drawn_window_ || form_->back_color != drawn_back_color_) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Rgb(form_->back_color));
    setPalette(palette);
    setAutoFillBackground(!server_filled_);
    if (server_filled_) FillFromServer(*this, Rgb(form_->back_color));
    drawn_back_color_ = form_->back_color;
  }
  if (!drawn_window_ || form_->mouse_pointer != drawn_pointer_) {
    setCursor(CursorOf(form_->mouse_pointer));
    drawn_pointer_ = form_->mouse_pointer;
  }
  drawn_window_ = true;
  if (form_->state == WindowState::Maximized) {
    // Placed by hand as well: without a window manager nothing maximises.
    QScreen* on = screen();
    if (on != nullptr && geometry() != on->availableGeometry()) setGeometry(on->availableGeometry());
  } else {
    QSize size = ClientSize(*form_);
    if (form_->border == BorderStyle::FixedSingle) {
      if (minimumSize() != size || maximumSize() != size) setFixedSize(size);
    } else if (this->size() != size) {
      resize(size);
    }
  }
  const bool first = drawn_controls_.empty();
  for (const Control& c : form_->controls()) {
    QWidget* w = ControlWidget(c.name);
    if (w == nullptr) continue;
    auto drawn = drawn_controls_.find(c.name);
    if (drawn != drawn_controls_.end() && drawn->second == c) continue;
    DrawControl(c, *w);
    drawn_controls_[c.name] = c;
  }
  // Later controls lie above earlier ones, as they were drawn on the design.
  if (first) {
    for (const Control& c : form_->controls()) {
      if (QWidget* w = ControlWidget(c.name)) w->raise();
    }
  }
  syncing_ = false;
}

void FormWidget::ShowFirst(QWidget* owner) {
  if (owner != nullptr) MakeDialogOf(*this, *owner);
  const bool off_taskbar = owner != nullptr || (form_ != nullptr && !form_->show_in_taskbar);
  if (off_taskbar) {
    winId();
    KeepOffTaskbar(*this);
  }
  Sync();
  if (!shown_ && form_ != nullptr && form_->centered) {
    QRect screen = (owner != nullptr ? owner->screen() : QWidget::screen())->availableGeometry();
    move(CentredIn(screen, ClientSize(*form_)));
  }
  shown_ = true;
  if (form_ != nullptr && form_->state == WindowState::Maximized) {
    showMaximized();
  } else {
    show();
  }
  off_taskbar_ = off_taskbar;
  // Centred again with its title bar and borders, once the window manager
  // has told their size.
  centre_pending_ = form_ != nullptr && form_->centered && form_->border != BorderStyle::None &&
                    form_->state == WindowState::Normal;
  WatchFirstExpose();
  raise();
  if (TakesKeyboard()) activateWindow();
  // The first text box has the focus when the window opens; a window
  // without one gives it to its page.
  if (const Control* first = FirstFocus(*form_)) {
    if (QWidget* w = ControlWidget(first->name)) w->setFocus();
  } else {
    FocusPage();
  }
}

bool FormWidget::FocusPage() {
  if (form_ == nullptr) return false;
  for (const Control& c : form_->controls()) {
    if (c.kind != ControlKind::Browser || !c.visible) continue;
    QWidget* view = ControlWidget(c.name);
    if (view == nullptr) continue;
    QWidget* target = view->focusProxy() != nullptr ? view->focusProxy() : view;
    target->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

bool FormWidget::TakesKeyboard() const { return !(windowFlags() & Qt::WindowDoesNotAcceptFocus); }

void FormWidget::WatchFirstExpose() {
  // Once the window manager has the window on the screen, the requests that
  // need it are made again: one for a window it does not manage yet goes
  // unheard.
  if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

void FormWidget::CentreWithFrame() {
  if (!centre_pending_ || screen() == nullptr) return;
  QRect frame = frameGeometry();
  if (frame == geometry()) return;  // the frame is not known yet
  centre_pending_ = false;
  QPoint centred = CentredIn(screen()->availableGeometry(), frame.size());
  if (frame.topLeft() != centred) move(centred);
}

bool FormWidget::event(QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) CentreWithFrame();
  // The window's native window is made again when its first page starts
  // drawing (a browser draws through the graphics stack): to the window
  // manager that is a new window, which needs the requests once more.
  if (event->type() == QEvent::WinIdChange && shown_ && isVisible()) WatchFirstExpose();
  // A window made again has the X server's default background.
  if (event->type() == QEvent::WinIdChange && server_filled_ && form_ != nullptr && drawn_window_) {
    FillFromServer(*this, Rgb(form_->back_color));
  }
  return QWidget::event(event);
}

void FormWidget::paintEvent(QPaintEvent* event) {
  if (server_filled_) return;
  QWidget::paintEvent(event);
  if (!picture_.isNull()) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);  // unscaled, from the top-left corner
  }
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (syncing_ || form_ == nullptr) return;
  Form* f = form_;
  double width = Twips(event->size().width());
  double height = Twips(event->size().height()) +
                  (f->border == BorderStyle::None || f->client_height > 0 ? 0 : kCaptionTwips);
  if (f->width == width && f->height == height) return;
  f->width = width;
  f->height = height;
  if (isMaximized()) f->state = WindowState::Maximized;
  windows_.Dispatch([f]() { f->Form_Resize(); });
}

void FormWidget::closeEvent(QCloseEvent* event) {
  if (form_ == nullptr) {
    event->accept();
    return;
  }
  // The window goes only when its model is unloaded.
  event->ignore();
  std::string name = form_->name();
  App& app = windows_.app();
  windows_.Dispatch([&app, name]() { app.forms.RequestClose(name); });
}

std::string FormWidget::FocusedControl() const {
  QWidget* focus = focusWidget();
  for (const auto& [name, w] : widgets_) {
    if (w == focus || (focus != nullptr && w->isAncestorOf(focus))) return name;
  }
  return {};
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  if (form_ != nullptr && event->key() == Qt::Key_Escape) {
    Form* f = form_;
    std::string control = FocusedControl();
    windows_.Dispatch([f, control]() { PressKey(*f, control, 27); });
    return;
  }
  QWidget::keyPressEvent(event);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    if (off_taskbar_) KeepOffTaskbar(*this);
    CentreWithFrame();
    // The keyboard comes with the window, unless a modal window over it has it.
    QWidget* modal = QApplication::activeModalWidget();
    if ((modal == nullptr || modal == this) && TakesKeyboard()) activateWindow();
    return false;
  }
  if (form_ != nullptr && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (mouse->button() == Qt::LeftButton && w != nullptr && w->rect().contains(mouse->position().toPoint())) {
      std::string name = w->objectName().toStdString();
      Control* c = form_->FindControl(name);
      if (c != nullptr && c->clickable && c->enabled) {
        Form* f = form_;
        windows_.Dispatch([f, name]() { f->Click(name); });
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace mirvane
