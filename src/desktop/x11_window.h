// What the X server and the window manager are told about a window, in the
// X protocol itself where the toolkit has no word for it. Every function does
// nothing when the program does not run on X.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace mirvane {

// The X server's pixel value for a colour on its screen's usual (true
// colour) visual, each component scaled into its mask; nothing when the
// program does not run on X or the screen does not draw in true colour.
std::optional<std::uint32_t> ServerPixel(const QColor& colour);

// Has the X server fill the window with `colour` (its background pixel) and
// clear it now; false when it cannot (see ServerPixel).
bool FillFromServer(QWidget& window, const QColor& colour);

// Asks the window manager to leave the window off the taskbar and the pager.
// Before the window is mapped the state is a property of the window; once it
// is mapped, a request to the window manager (which may have rewritten the
// property meanwhile).
void KeepOffTaskbar(QWidget& window);

}  // namespace mirvane
