/*
 * Converts the window models' twip measures, 0xRRGGBB colours, font specs and pointer kinds into
 * Qt terms. DrawControl then pushes one control's model onto its widget, choosing the
 * kind-specific properties by the widget's actual Qt class rather than by the control's kind.
 */
#include "desktop/control_style.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "platform/browser.h"  // a control holds its browser

namespace mirvane {

namespace {

Qt::Alignment AlignmentOf(Alignment a) {
  switch (a) {
    case Alignment::Right: return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

// Rounds to the nearest pixel: at 15 twips a pixel, 1000 twips gives 66.67 and so 67.
int Pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
double Twips(int pixels) { return pixels * kTwipsPerPixel; }

// The top byte is ignored: 0x336699 gives red 51, green 102 and blue 153.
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

void DrawControl(const Control& c, QWidget& widget) {
  QWidget* w = &widget;
  const QString text = QString::fromStdString(c.text);
  w->setGeometry(Pixels(c.left), Pixels(c.top), Pixels(c.width), Pixels(c.height));
  w->setVisible(c.visible);
  w->setEnabled(c.enabled);
  // A clickable control with the default pointer shows a hand; any explicit pointer wins.
  w->setCursor(CursorOf(c.mouse_pointer == MousePointer::Default && c.clickable ? MousePointer::Hand
                                                                                : c.mouse_pointer));
  // A browser control gets only its place, visibility, state and pointer, because its page draws
  // everything else.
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
    // Transparent labels and all images leave the background unfilled, so the parent shows
    // through.
    label->setAutoFillBackground(!c.transparent && c.kind == ControlKind::Label);
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    // Setting the text only when it differs keeps the cursor and undo history while the user
    // types.
    if (line->text() != text) line->setText(text);
    line->setEchoMode(c.password_char.empty() ? QLineEdit::Normal : QLineEdit::Password);
    if (!c.password_char.empty()) {
      QString mask = QString::fromStdString(c.password_char);
      // The style property takes a character code, so only the mask's first character is used.
      line->setStyleSheet(QString("QLineEdit { lineedit-password-character: %1; }").arg(mask.at(0).unicode()));
    }
    // A maximum of zero or less leaves whatever limit the widget already has.
    if (c.max_length > 0) line->setMaxLength(c.max_length);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    // The widget holds "\n" line ends, so without this conversion every redraw would see a
    // difference and reset the text.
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

}  // namespace mirvane
