/*
 * Runs the program's message boxes, windows and browsers on a terminal. Boxes print their text and
 * read a yes/no answer from standard input, while windows and browsers only report what they would
 * do as lines on standard output. UseStandardStreamsAsUtf8Bytes prepares the streams on Windows so
 * the program's UTF-8 text passes through unchanged.
 */
#include "platform/console_ui.h"

#include <iostream>

#include "platform/window_model.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows_api.h"
#endif

namespace mirvane {

MessageAnswer ConsoleDialogs::MessageBox(const std::string& text, MessageButtons buttons,
                                         MessageIcon icon, const std::string& title) {
  // Critical boxes go to standard error. std::endl flushes, so the text appears before any prompt.
  std::ostream& out = icon == MessageIcon::Critical ? std::cerr : std::cout;
  out << "[" << title << (icon == MessageIcon::Critical ? " - error" : "") << "] " << text
      << std::endl;
  // An Ok box needs no answer and reads no input.
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  std::cout << "(y/n) " << std::flush;
  std::string line;
  if (!std::getline(std::cin, line) || line.empty()) return MessageAnswer::Yes;
  // Only a first character of "n" or "N" answers No. Any other line counts as Yes.
  return line[0] == 'n' || line[0] == 'N' ? MessageAnswer::No : MessageAnswer::Yes;
}

namespace {

// Until a desktop front end draws them, browsers are reported on the terminal.
class ConsoleBrowser : public Browser {
 public:
  // owner_ is "form.control", so each report line names the browser it came from.
  explicit ConsoleBrowser(std::string owner) : owner_(std::move(owner)) {}
  void Navigate(const std::string& address) override { Say("Navigate " + address); }
  void SetFrameBodyHtml(int frame, const std::string& html) override {
    Say("frames(" + std::to_string(frame) + ").body.innerHTML = " + html);
  }
  void SetFrameLocation(int frame, const std::string& address) override {
    Say("frames(" + std::to_string(frame) + ").location.href = " + address);
  }
  void SetTitle(const std::string& title) override { Say("title = " + title); }
  // There is no page, so the body is always the empty text.
  std::string BodyHtml() override { return {}; }
  void SetItemProperty(const std::string& item, const std::string& property,
                       const std::string& value) override {
    Say(item + "." + property + " = " + value);
  }
  void Print() override { Say("print"); }

 private:
  void Say(const std::string& line) { std::cout << "browser " << owner_ << ": " << line << "\n"; }
  std::string owner_;
};

}  // namespace

std::unique_ptr<Browser> ConsoleWindows::CreateBrowser(Form& form, const Control& control) {
  return std::make_unique<ConsoleBrowser>(form.name() + "." + control.name);
}

void ConsoleWindows::ShowWindow(Form& form, ShowMode mode, Form*) {
  std::cout << "window shown: " << form.name() << (mode == ShowMode::Modal ? " (modal)" : "")
            << "\n";
}

void ConsoleWindows::CloseWindow(Form& form) { std::cout << "window closed: " << form.name() << "\n"; }

// The size of a 1920 by 1080 pixel screen, given in twips.
double ConsoleWindows::ScreenWidth() { return 1920 * kTwipsPerPixel; }
double ConsoleWindows::ScreenHeight() { return 1080 * kTwipsPerPixel; }

void UseStandardStreamsAsUtf8Bytes() {
#if defined(_WIN32)
  // Buffered output is flushed before the mode changes, so text written so far leaves under the
  // mode it was written for.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
#endif
}

}  // namespace mirvane
