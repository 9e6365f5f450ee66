// Message boxes and windows of the program on a terminal (mirvane-console),
// the same on every host: a box is its text on the terminal, a question is
// answered on standard input; windows and browsers are reported as lines.
#pragma once

#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/window_system.h"

namespace mirvane {

// A question read no answer (end of input, an empty line): Yes, the default button.
class ConsoleDialogs : public Dialogs {
 public:
  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                           const std::string& title) override;
};

class ConsoleWindows : public WindowSystem {
 public:
  std::unique_ptr<Browser> CreateBrowser(Form& form, const Control& control) override;
  void ShowWindow(Form& form, ShowMode mode, Form* owner) override;
  void CloseWindow(Form& form) override;
  double ScreenWidth() override;
  double ScreenHeight() override;
};

// Standard output and error carry the program's UTF-8 bytes as they are: on
// Windows they are switched from text mode (which would make every line end
// CR LF) and a console shows UTF-8. Nothing to do elsewhere.
void UseStandardStreamsAsUtf8Bytes();

}  // namespace mirvane
