// How the models' measures, colours, fonts and pointers are drawn, and how a
// control's widget shows its model.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <cstdint>

#include "platform/window_model.h"

namespace mirvane {

// Twips to device-independent pixels and back (15 twips to a pixel), so
// that a window keeps its layout on a high-density screen.
int Pixels(double twips);
double Twips(int pixels);

// The title bar and borders of a window with a border, in twips: the design
// heights count them, the drawn area does not.
inline constexpr double kCaptionTwips = 375;

// A colour of the models: 0xRRGGBB.
QColor Rgb(std::uint32_t rgb);
QFont FontOf(const FontSpec& spec);
Qt::CursorShape CursorOf(MousePointer pointer);

// Shows control `c` in its widget: place, size, visibility, pointer, font,
// colours and what its kind shows (text, echo, default button, title).
void DrawControl(const Control& c, QWidget& widget);

}  // namespace mirvane
