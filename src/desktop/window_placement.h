// Where a window goes on the screen and which of its parts has the keyboard
// when it opens: the decisions, apart from the widget that carries them out.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "platform/window_model.h"

namespace mirvane {

// The window's drawn area: its client size when the model gives one, else
// its size less the title bar and borders of a bordered window.
QSize ClientSize(const Form& form);

// The top-left corner that centres `size` in `area`.
QPoint CentredIn(const QRect& area, QSize size);

// Makes `window` a dialog of `owner` (a transient): window managers keep it
// in front of the owner and move it with it. (Not a tool window: some window
// managers never give the keyboard back to a tool window when a window over
// it closes.)
void MakeDialogOf(QWidget& window, QWidget& owner);

// The control that has the keyboard when the window opens: its first
// visible text box in tab order; null when it has none (the window then
// gives the keyboard to its page).
const Control* FirstFocus(const Form& form);

}  // namespace mirvane
