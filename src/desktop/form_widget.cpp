#include "desktop/form_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

#include "desktop/qt_window_system.h"

namespace mirvane {

namespace {

// The title bar and borders of a window with a border, in twips: the design
// heights count them, the drawn area does not.
constexpr double kCaptionTwips = 375;

QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QFont FontOf(const FontSpec& spec) {
  QFont font;
  // Liberation Sans has the metrics of the fonts courses were laid out in.
  font.setFamilies({QString::fromStdString(spec.name), "Liberation Sans", "Arial", "DejaVu Sans"});
  font.setPointSizeF(spec.size);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  return font;
}

Qt::CursorShape CursorOf(MousePointer pointer) {
  switch (pointer) {
    case MousePointer::Arrow: return Qt::ArrowCursor;
    case MousePointer::Hourglass: return Qt::WaitCursor;
    case MousePointer::Hand: return Qt::PointingHandCursor;
    case MousePointer::Default: break;
  }
  return Qt::ArrowCursor;
}

Qt::Alignment AlignmentOf(Alignment a) {
  switch (a) {
    case Alignment::Right: return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply != nullptr) atom = reply->atom;
  std::free(reply);
  return atom;
}

// The X server's pixel value for a colour on its screen's usual (true
// colour) visual, each component scaled into its mask; nothing when the
// program does not run on X or the screen does not draw in true colour.
std::optional<std::uint32_t> ServerPixel(const QColor& colour) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
      const xcb_visualtype_t& v = *visual.data;
      if (v.visual_id != screen->root_visual) continue;
      if (v._class != XCB_VISUAL_CLASS_TRUE_COLOR) return std::nullopt;
      auto scaled = [](int value, std::uint32_t mask) {
        if (mask == 0) return std::uint32_t{0};
        const int shift = std::countr_zero(mask);
        const std::uint32_t top = mask >> shift;
        return ((static_cast<std::uint32_t>(value) * top + 127) / 255) << shift;
      };
      return scaled(colour.red(), v.red_mask) | scaled(colour.green(), v.green_mask) |
             scaled(colour.blue(), v.blue_mask);
    }
  }
  return std::nullopt;
}

// Asks the window manager to leave the window off the taskbar and the pager.
// Before the window is mapped the state is a property of the window; once it
// is mapped, a request to the window manager (which may have rewritten the
// property meanwhile).
void KeepOffTaskbar(QWidget& widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                             Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (!widget.isVisible()) {
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 2, skip);
  } else {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = skip[0];
    message.data.data32[2] = skip[1];
    message.data.data32[3] = 1;  // from an application
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
  xcb_flush(connection);
}

}  // namespace

int Pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
double Twips(int pixels) { return pixels * kTwipsPerPixel; }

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

void FormWidget::FillFromServer() {
  const std::optional<std::uint32_t> pixel = ServerPixel(Rgb(form_->back_color));
  if (!pixel) return;
  xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto window = static_cast<xcb_window_t>(winId());
  xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &*pixel);
  xcb_clear_area(connection, 0, window, 0, 0, 0, 0);  // the whole window, now
  xcb_flush(connection);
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

QSize FormWidget::ClientSize() const {
  if (form_->client_width > 0 && form_->client_height > 0) {
    return {Pixels(form_->client_width), Pixels(form_->client_height)};
  }
  double height = form_->height - (form_->border == BorderStyle::None ? 0 : kCaptionTwips);
  return {Pixels(form_->width), Pixels(height)};
}

void FormWidget::SyncControl(const Control& c, QWidget* w) {
  const QString text = QString::fromStdString(c.text);
  w->setGeometry(Pixels(c.left), Pixels(c.top), Pixels(c.width), Pixels(c.height));
  w->setVisible(c.visible);
  w->setEnabled(c.enabled);
  w->setCursor(CursorOf(c.mouse_pointer == MousePointer::Default && c.clickable ? MousePointer::Hand
                                                                                : c.mouse_pointer));
  if (c.kind == ControlKind::Browser) return;
  w->setFont(FontOf(c.font));
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, Rgb(c.fore_color));
  palette.setColor(QPalette::Window, Rgb(c.back_color));
  palette.setColor(QPalette::Text, Rgb(c.fore_color));
  palette.setColor(QPalette::Base, Rgb(c.back_color));
  w->setPalette(palette);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(c.kind == ControlKind::Image ? QString() : text);
    label->setAlignment(AlignmentOf(c.alignment));
    label->setWordWrap(c.word_wrap);
    label->setAutoFillBackground(!c.transparent && c.kind == ControlKind::Label);
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (line->text() != text) line->setText(text);
    line->setEchoMode(c.password_char.empty() ? QLineEdit::Normal : QLineEdit::Password);
    if (!c.password_char.empty()) {
      QString mask = QString::fromStdString(c.password_char);
      line->setStyleSheet(QString("QLineEdit { lineedit-password-character: %1; }").arg(mask.at(0).unicode()));
    }
    if (c.max_length > 0) line->setMaxLength(c.max_length);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    QString plain = QString(text).replace("\r\n", "\n");
    if (box->toPlainText() != plain) box->setPlainText(plain);
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    button->setText(text);  // "&" marks the access key, as on the buttons' home system
    button->setDefault(c.is_default);
  } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
    frame->setTitle(text);
    frame->setAutoFillBackground(true);
  }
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
    if (server_filled_) FillFromServer();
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
    QSize size = ClientSize();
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
    SyncControl(c, w);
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
  if (owner != nullptr && parentWidget() != owner) {
    // An owned window is a dialog of its owner (a transient): window
    // managers keep it in front of the owner and move it with it. (Not a
    // tool window: some window managers never give the keyboard back to a
    // tool window when a window over it closes.)
    Qt::WindowFlags flags = windowFlags();
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    setParent(owner, flags);
  }
  const bool off_taskbar = owner != nullptr || (form_ != nullptr && !form_->show_in_taskbar);
  if (off_taskbar) {
    winId();
    if (owner != nullptr && windowHandle() != nullptr) windowHandle()->setTransientParent(owner->windowHandle());
    KeepOffTaskbar(*this);
  }
  Sync();
  if (!shown_ && form_ != nullptr && form_->centered) {
    QRect screen = (owner != nullptr ? owner->screen() : QWidget::screen())->availableGeometry();
    QSize size = ClientSize();
    move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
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
  const Control* first = nullptr;
  for (const Control& c : form_->controls()) {
    if (c.kind == ControlKind::TextBox && c.visible && (first == nullptr || c.tab_index < first->tab_index)) first = &c;
  }
  if (first != nullptr) {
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
  QPoint centred = screen()->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
  if (frame.topLeft() != centred) move(centred);
}

bool FormWidget::event(QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) CentreWithFrame();
  // The window's native window is made again when its first page starts
  // drawing (a browser draws through the graphics stack): to the window
  // manager that is a new window, which needs the requests once more.
  if (event->type() == QEvent::WinIdChange && shown_ && isVisible()) WatchFirstExpose();
  // A window made again has the X server's default background.
  if (event->type() == QEvent::WinIdChange && server_filled_ && form_ != nullptr && drawn_window_) FillFromServer();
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
