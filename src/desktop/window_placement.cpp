/*
 * Derives a window's on-screen geometry from its model (client size in pixels, a centred
 * position), ties a window to its owner as a dialog, and picks the text box that takes the first
 * focus.
 */
#include "desktop/window_placement.h"

#include <QWindow>

#include "desktop/control_style.h"
#include "platform/browser.h"  // a control holds its browser

namespace mirvane {

QSize ClientSize(const Form& form) {
  // An explicit client size counts only when both sides are positive; otherwise the caption is
  // taken off the outer height, except for borderless windows.
  if (form.client_width > 0 && form.client_height > 0) {
    return {Pixels(form.client_width), Pixels(form.client_height)};
  }
  double height = form.height - (form.border == BorderStyle::None ? 0 : kCaptionTwips);
  return {Pixels(form.width), Pixels(height)};
}

QPoint CentredIn(const QRect& area, QSize size) {
  return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

void MakeDialogOf(QWidget& window, QWidget& owner) {
  if (window.parentWidget() != &owner) {
    Qt::WindowFlags flags = window.windowFlags();
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    window.setParent(&owner, flags);
  }
  // Asking for the window id creates the native window, so windowHandle is there for the transient
  // parent.
  window.winId();
  if (window.windowHandle() != nullptr) window.windowHandle()->setTransientParent(owner.windowHandle());
}

const Control* FirstFocus(const Form& form) {
  const Control* first = nullptr;
  for (const Control& c : form.controls()) {
    // The strict comparison keeps the earlier control when tab indexes tie.
    if (c.kind == ControlKind::TextBox && c.visible && (first == nullptr || c.tab_index < first->tab_index)) {
      first = &c;
    }
  }
  return first;
}

}  // namespace mirvane
