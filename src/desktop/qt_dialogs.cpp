#include "desktop/qt_dialogs.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace mirvane {

namespace {

int Run(QMessageBox& box) {
  QTimer::singleShot(0, &box, [&box]() {
    box.raise();
    box.activateWindow();
  });
  return box.exec();
}

void GiveBack(const QPointer<QWidget>& focus) {
  if (focus == nullptr || !focus->isVisible()) return;
  focus->window()->activateWindow();
  focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace

MessageAnswer QtDialogs::MessageBox(const std::string& text, MessageButtons buttons,
                                    MessageIcon icon, const std::string& title) {
  // The box belongs to the window in front (a transient of it: on top of it
  // under any window manager) and takes the keyboard while it is open; then
  // the keys go back where they were, the course page as a rule.
  QWidget* owner = owner_ ? owner_() : QApplication::activeWindow();
  QPointer<QWidget> had_focus = QApplication::focusWidget();
  if (had_focus == nullptr && owner != nullptr) had_focus = owner->focusWidget();
  QMessageBox box(owner);
  box.setWindowTitle(QString::fromStdString(title));
  box.setText(QString::fromStdString(text));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(icon == MessageIcon::Critical   ? QMessageBox::Critical
              : icon == MessageIcon::Question ? QMessageBox::Question
                                              : QMessageBox::NoIcon);
  // The buttons in the language of the texts above them.
  const std::string language = language_ ? language_() : "en";
  const char* yes = "&Yes";
  const char* no = "&No";
  const char* ok = "OK";
  if (language == "es") {
    yes = "&S\u00ED";
    no = "&No";
    ok = "Aceptar";
  } else if (language == "fr") {
    yes = "&Oui";
    no = "&Non";
  } else if (language == "pt") {
    yes = "&Sim";
    no = "&N\u00E3o";
  }
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8(yes));
    box.button(QMessageBox::No)->setText(QString::fromUtf8(no));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    const bool yes = Run(box) == QMessageBox::Yes;
    GiveBack(had_focus);
    return yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(QString::fromUtf8(ok));
  Run(box);
  GiveBack(had_focus);
  return MessageAnswer::Ok;
}

}  // namespace mirvane
