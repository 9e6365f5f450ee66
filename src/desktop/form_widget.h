// One window of the program on the screen, drawn from its model: it makes a
// widget for each control, draws again what changed in the model, and
// forwards the user's actions to the window's event procedures. How a control
// looks is control_style.h, where a window goes and who has the keyboard
// window_placement.h, what X is told x11_window.h.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <map>
#include <string>

#include "desktop/control_style.h"
#include "platform/window_model.h"

namespace mirvane {

class QtWindowSystem;

class FormWidget : public QWidget {
 public:
  FormWidget(QtWindowSystem& windows, Form& form);

  Form* form() const { return form_; }
  // The window is unloaded: its model is going away.
  void Release();

  // Puts a browser's view in place of its control.
  void Adopt(const std::string& control, QWidget* view);
  // The widget that draws a control, or null.
  QWidget* ControlWidget(const std::string& control) const;

  // Draws every property again from the model.
  void Sync();
  // Shows the window the first time: placed, sized, maximised as the model says.
  void ShowFirst(QWidget* owner);
  // Gives the keyboard to the window's page (its first browser); false when
  // it has none.
  bool FocusPage();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QPaintEngine* paintEngine() const override;

 private:
  void Build();
  void WatchFirstExpose();
  bool TakesKeyboard() const;
  void CentreWithFrame();
  std::string FocusedControl() const;

  QtWindowSystem& windows_;
  Form* form_;
  std::map<std::string, QWidget*> widgets_;
  QPixmap picture_;
  bool syncing_ = false;
  bool shown_ = false;
  bool off_taskbar_ = false;
  bool centre_pending_ = false;
  bool server_filled_ = false;  // the X server fills it with its colour
  // What the window shows of its model, as last drawn.
  bool drawn_window_ = false;
  std::string drawn_caption_;
  std::uint32_t drawn_back_color_ = 0;
  MousePointer drawn_pointer_ = MousePointer::Default;
  std::map<std::string, Control> drawn_controls_;
};

}  // namespace mirvane
