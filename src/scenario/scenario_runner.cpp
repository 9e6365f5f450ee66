/*
 * Plays a scenario against the program on the headless platform and prints what happens.
 * RunScenario reads the lines, skips blank and "#" lines, and starts the program before the first
 * command that is not an answer. It echoes each line as "> line" and hands it to a Runner. The
 * Runner owns the headless host and the App built on it; after each command, Settle frees windows
 * unloaded meanwhile, prints new transcript lines and clears the host's histories. A bad line
 * throws ScenarioError, which RunScenario reports with the line's number; the program's own end
 * stops the run without error.
 */
#include "scenario/scenario_runner.h"

#include <chrono>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/headless_platform.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/utf16.h"
#include "session/learner_record.h"
#include "startup/program_windows.h"
#include "startup/startup.h"

namespace mirvane {

namespace {

// Marks a scenario line that cannot be carried out; RunScenario catches it as a std::exception and
// prints its text.
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The words show prints for each kind of control; a kind not listed falls back to "control".
const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "label";
    case ControlKind::TextBox: return "text box";
    case ControlKind::Button: return "button";
    case ControlKind::Frame: return "frame";
    case ControlKind::PictureBox: return "picture box";
    case ControlKind::Image: return "image";
    case ControlKind::Browser: return "browser";
  }
  return "control";
}

std::string Twips(double v) { return DecimalText(v); }

}  // namespace

// Example: the argument "a\tb" followed by spaces gives a, a tab and b, while "ab" x throws. An
// argument that does not begin with a quote, one with a space before its quote included, is
// returned as it stands.
std::string ScenarioText(std::string_view argument) {
  if (argument.empty() || argument.front() != '"') return std::string(argument);
  std::string text;
  std::size_t i = 1;
  for (;; ++i) {
    if (i >= argument.size()) throw std::invalid_argument("a quoted text has no closing quote");
    const char c = argument[i];
    if (c == '"') break;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++i >= argument.size()) throw std::invalid_argument("a quoted text ends in a lone \\");
    switch (argument[i]) {
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      default:
        throw std::invalid_argument(std::string("unknown escape \\") + argument[i] +
                                    " in a quoted text (use \\n \\r \\t \\\" or \\\\)");
    }
  }
  // Only spaces may follow the closing quote; i still points at that quote here.
  if (argument.find_first_not_of(' ', i + 1) != std::string_view::npos) {
    throw std::invalid_argument("text after the closing quote of a quoted text");
  }
  return text;
}

namespace {

class Runner {
 public:
  Runner(const std::string& folder, std::ostream& out, const ScenarioOptions& options)
      : host_(folder, true, options.keep_drives), app_(host_.platform()), out_(out) {
    host_.dialogs.require_answers = true;
    RegisterProgramWindows(app_);
    if (options.keep_drives) out_ << "drives folder: " << host_.root() << "\n";
  }

  void Start() {
    started_ = true;
    out_ << "> start-up\n";
    RunStartup(app_);
    Settle();
  }
  bool started() const { return started_; }

  // Each command checks its window and control first, throwing before any event is raised, and
  // ends with Settle. A command that throws skips Settle, and RunScenario prints what is left with
  // Flush.
  void Run(const std::string& command, const std::string& rest) {
    if (command == "answer") {
      Answer(rest);
    } else if (command == "type") {
      auto [form, control] = Target(rest, true);
      Control& c = Usable(*form, control.first);
      if (c.kind != ControlKind::TextBox) throw ScenarioError(control.first + " is not a text box");
      // The text replaces the box's whole contents, then the window's Change handler runs.
      c.text = Text(control.second);
      form->Change(c.name);
    } else if (command == "click") {
      auto [form, control] = Target(rest, false);
      Usable(*form, control.first);
      form->Click(control.first);
    } else if (command == "key") {
      auto [form, control] = Target(rest, true);
      Usable(*form, control.first);
      PressKey(*form, control.first, KeyCode(control.second));
    } else if (command == "navigate") {
      auto [form, control] = Target(rest, true);
      BrowserOf(*form, control.first);
      bool cancel = false;
      const std::string address = Text(control.second);
      // The window's handler may set cancel; the transcript records which way it went.
      form->BeforeNavigate2(control.first, address, cancel);
      host_.transcript.push_back(std::string("navigation ") +
                                 (cancel ? "cancelled" : "goes on") + ": " + address);
    } else if (command == "complete") {
      auto [form, control] = Target(rest, true);
      BrowserOf(*form, control.first);
      form->DocumentComplete(control.first, Text(control.second));
    } else if (command == "body") {
      auto [form, control] = Target(rest, true);
      BrowserOf(*form, control.first).body_html = Text(control.second);
    } else if (command == "close") {
      Form& form = Window(rest);
      // Window has already thrown for a missing window, so false here means the window's unload
      // query cancelled the close.
      if (!app_.forms.RequestClose(form.name())) {
        host_.transcript.push_back("window kept open: " + rest);
      }
    } else if (command == "show") {
      Show(Window(rest));
    } else if (command == "records") {
      host_.transcript.push_back("record of " + app_.CurrentUser + ":");
      for (const auto& [key, value] : ListRecord(app_)) {
        host_.transcript.push_back("  " + key + " = " + value);
      }
    } else if (command == "wait") {
      Wait(rest);
    } else {
      throw ScenarioError("unknown command \"" + command + "\"");
    }
    Settle();
  }

  // printed_ marks how far the transcript has been printed, so RunScenario's error handlers print
  // only lines not yet shown.
  void Flush() {
    while (printed_ < host_.transcript.size()) out_ << host_.transcript[printed_++] << "\n";
  }

 private:
  // Printing comes before forgetting, or the command's lines would be lost.
  void Settle() {
    app_.forms.ReleaseUnloaded();
    Flush();
    ForgetPrinted();
  }

  // The headless platform keeps a history of everything for tests to look
  // at; the runner has printed it, and a long scenario must not grow with it.
  void ForgetPrinted() {
    host_.transcript.clear();
    printed_ = 0;
    host_.dialogs.shown.clear();
    host_.processes.started.clear();
    host_.processes.ended.clear();
    host_.windows.shown.clear();
    host_.windows.closed.clear();
    for (const std::string& name : app_.forms.LoadedNames()) {
      Form* form = app_.forms.Find(name);
      if (form == nullptr) continue;
      for (const Control& c : form->controls()) {
        if (c.kind != ControlKind::Browser) continue;
        if (HeadlessBrowser* browser = HeadlessPlatform::BrowserOf(*form, c.name)) {
          browser->navigations.clear();
          browser->operations.clear();
        }
      }
    }
  }

  // Case and surrounding spaces do not matter; each answer goes to the end of the queue.
  void Answer(const std::string& word) {
    std::string w = LCase(Trim(word));
    if (w == "yes") {
      host_.dialogs.answers.push_back(MessageAnswer::Yes);
    } else if (w == "no") {
      host_.dialogs.answers.push_back(MessageAnswer::No);
    } else if (w == "ok") {
      host_.dialogs.answers.push_back(MessageAnswer::Ok);
    } else {
      throw ScenarioError("answer takes yes, no or ok");
    }
  }

  static std::string Text(const std::string& argument) {
    try {
      return ScenarioText(argument);
    } catch (const std::invalid_argument& e) {
      throw ScenarioError(e.what());
    }
  }

  Form& Window(const std::string& name) {
    Form* form = app_.forms.Find(Trim(name));
    if (form == nullptr) throw ScenarioError("no window " + Trim(name) + " is open");
    return *form;
  }

  // "frmLogin.txtId some text" -> the window, and the control's name with the rest.
  std::pair<Form*, std::pair<std::string, std::string>> Target(const std::string& rest,
                                                              bool wants_argument) {
    std::size_t space = rest.find(' ');
    std::string name = rest.substr(0, space);
    std::string argument = space == std::string::npos ? "" : rest.substr(space + 1);
    // Only the first space and first dot split: "a.b.c x y" names window a, control "b.c" and
    // argument "x y". Without a space the argument is empty, and click rejects any argument that
    // is not blank.
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) throw ScenarioError("write the control as WINDOW.CONTROL");
    if (!wants_argument && !Trim(argument).empty()) throw ScenarioError("unexpected text after " + name);
    Form& form = Window(name.substr(0, dot));
    std::string control = name.substr(dot + 1);
    if (form.FindControl(control) == nullptr) {
      throw ScenarioError(form.name() + " has no control " + control);
    }
    return {&form, {control, argument}};
  }

  // A control that is both hidden and disabled is reported as hidden.
  Control& Usable(Form& form, const std::string& name) {
    Control& c = form.control(name);
    if (!c.visible || !c.enabled) {
      throw ScenarioError(form.name() + "." + name + " cannot be used: it is " +
                          (c.visible ? "disabled" : "hidden"));
    }
    return c;
  }

  HeadlessBrowser& BrowserOf(Form& form, const std::string& control) {
    HeadlessBrowser* b = HeadlessPlatform::BrowserOf(form, control);
    if (b == nullptr) throw ScenarioError(form.name() + "." + control + " is not a browser");
    return *b;
  }

  static int KeyCode(const std::string& word) {
    std::string w = LCase(Trim(word));
    // The key codes of Enter and Escape.
    if (w == "enter") return 13;
    if (w == "esc") return 27;
    throw ScenarioError("key takes enter or esc");
  }

  void Wait(const std::string& seconds) {
    std::optional<double> n = ConvertRegionalNumber(seconds, RegionalFormat{});
    if (!n || *n < 0) throw ScenarioError("wait takes a number of seconds");
    // Fractions are dropped: "2.9" moves the clock by 2 seconds.
    auto add = static_cast<std::int64_t>(*n);
    host_.clock.unix_seconds += add;
    // The local clock moves on by the same seconds, by the calendar alone.
    namespace c = std::chrono;
    LocalDateTime& now = host_.clock.now;
    // The local time is rebuilt from its fields plus the seconds and split again, so overflow
    // carries through the calendar: 23:59:50 plus 15 seconds gives 00:00:05 of the next day, with
    // no time zone applied.
    const c::sys_seconds then = c::sys_days(c::year(now.year) / now.month / now.day) +
                                c::hours(now.hour) + c::minutes(now.minute) +
                                c::seconds(now.second + add);
    const c::sys_days day = c::floor<c::days>(then);
    const c::year_month_day date(day);
    const c::hh_mm_ss time(then - day);
    now = {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
           static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
           static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
  }

  void Show(Form& form) {
    std::ostringstream line;
    line << "window " << form.name() << ": caption \"" << form.caption << "\", "
         << (form.visible ? "shown" : "not shown") << ", " << Twips(form.width) << " x "
         << Twips(form.height) << " twips";
    host_.transcript.push_back(line.str());
    for (const Control& c : form.controls()) {
      std::ostringstream l;
      // Line breaks in a control's text are printed as \n so each control stays on one line.
      l << "  " << c.name << " (" << KindName(c.kind) << ") \"" << Replace(c.text, "\r\n", "\\n")
        << "\" " << (c.visible ? "visible" : "hidden") << (c.enabled ? "" : " disabled") << " at "
        << Twips(c.left) << "," << Twips(c.top) << " size " << Twips(c.width) << " x "
        << Twips(c.height);
      host_.transcript.push_back(l.str());
    }
  }

  HeadlessPlatform host_;
  App app_;
  std::ostream& out_;
  std::size_t printed_ = 0;
  bool started_ = false;
};

}  // namespace

int RunScenario(const std::string& course_folder, std::istream& scenario, std::ostream& out,
                const ScenarioOptions& options) {
  std::error_code error;
  const std::string folder = HeadlessPlatform::HostFolderText(
      Utf8FromPath(std::filesystem::absolute(PathFromUtf8(course_folder), error)));
  Runner runner(folder, out, options);
  int number = 0;
  std::string line;
  try {
    while (std::getline(scenario, line)) {
      // Blank and comment lines are counted too, so errors give the line's number in the file.
      ++number;
      // CR is removed and tabs become spaces, so CR LF files and tab separators read the same.
      std::string text = Trim(Replace(Replace(line, "\r", ""), "\t", " "));
      if (text.empty() || text[0] == '#') continue;
      std::size_t space = text.find(' ');
      std::string command = LCase(text.substr(0, space));
      std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
      // Answer lines before the first other command only queue answers, so start-up's message
      // boxes find them.
      if (command != "answer" && !runner.started()) runner.Start();
      out << "> " << text << "\n";
      runner.Run(command, rest);
    }
    // A scenario with no other command, or an empty one, still runs start-up once.
    if (!runner.started()) runner.Start();
    return 0;
  } catch (const ProgramEnded&) {
    runner.Flush();
    std::string rest_line;
    int left = 0;
    // Lines after the program's end are counted, not run; only those that are neither blank nor
    // comments count.
    while (std::getline(scenario, rest_line)) {
      std::string t = Trim(rest_line);
      if (!t.empty() && t[0] != '#') ++left;
    }
    if (left > 0) out << "note: the program ended; " << left << " later line(s) not run\n";
    return 0;
  } catch (const UnansweredMessageBox& box) {
    runner.Flush();
    // The number is that of the line whose command raised the unanswered box.
    out << "error: line " << number << ": a message box was not answered (add an \"answer\" line "
        << "before this one): " << Replace(box.text, "\r\n", "\\n") << "\n";
    return 1;
  } catch (const std::exception& e) {
    runner.Flush();
    out << "error: line " << number << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace mirvane
