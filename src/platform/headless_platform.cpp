#include "platform/headless_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/program_path.h"
#include "platform/utf16.h"

namespace mirvane {

namespace {

// Line breaks inside a text show as \n, so that each event is one line.
std::string OneLine(std::string_view text) {
  // Example: "a\r\nb\rc" becomes "a\nb\nc" with a literal backslash and n at each break. A CR LF
  // pair counts as one break, so i also skips its LF.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

void Note(std::vector<std::string>* transcript, std::string line) {
  // With no transcript attached the line is dropped.
  if (transcript != nullptr) transcript->push_back(std::move(line));
}

const char* IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return "";
    case MessageIcon::Critical: return ", critical";
    case MessageIcon::Question: return ", question";
  }
  return "";
}

}  // namespace

MessageAnswer ScriptedDialogs::MessageBox(const std::string& text, MessageButtons buttons,
                                          MessageIcon icon, const std::string& title) {
  // Recorded first, so even a box that then throws appears in shown.
  shown.push_back({text, buttons, icon, title});
  MessageAnswer answer = MessageAnswer::Ok;
  if (require_answers) {
    // With require_answers the front answer must suit the box: an OK box needs Ok, and a Yes/No
    // box needs Yes or No. Example: a Yes/No box facing a queued Ok does not fit, so it is logged
    // with "no answer" and throws, and the queue stays untouched.
    bool fits = !answers.empty() &&
                (buttons == MessageButtons::Ok) == (answers.front() == MessageAnswer::Ok);
    if (!fits) {
      Note(transcript, std::string("message box [") +
                           (buttons == MessageButtons::Ok ? "OK" : "Yes/No") + IconName(icon) +
                           "] " + title + ": " + OneLine(text) + " -> no answer");
      throw UnansweredMessageBox{text};
    }
    answer = answers.front();
    answers.pop_front();
  } else if (buttons == MessageButtons::YesNo) {
    answer = MessageAnswer::Yes;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
  }
  Note(transcript, std::string("message box [") +
                       (buttons == MessageButtons::Ok ? "OK" : "Yes/No") + IconName(icon) +
                       "] " + title + ": " + OneLine(text) + " -> " +
                       (answer == MessageAnswer::Ok ? "OK" : answer == MessageAnswer::Yes ? "Yes" : "No"));
  return answer;
}

bool RecordingProcesses::ProgramExists(std::string_view path) {
  if (files == nullptr) return false;
  auto exists = [this](std::string_view p) { return files->FileExists(p); };
  // The resolved path is checked again with the same test, so a request that resolves to no
  // existing file gives false. Without a file system nothing exists.
  return exists(ResolveProgramPath(path, exists));
}

bool RecordingProcesses::OpenWebAddress(std::string_view address) {
  if (!IsWebAddress(address)) return false;
  web_addresses.emplace_back(address);
  return true;
}

bool RecordingProcesses::StartProgram(std::string_view requested, ProgramWindow window) {
  std::string path(requested);
  if (files != nullptr) {
    path = ResolveProgramPath(requested, [this](std::string_view p) { return files->FileExists(p); });
  }
  // Recorded with the resolved path whether or not start_succeeds makes the start fail.
  started.push_back({path, window, {}});
  Note(transcript, "program started: " + std::string(path) +
                       (window == ProgramWindow::Minimized ? " (minimised)" : "") +
                       (start_succeeds ? "" : " -> failed"));
  return start_succeeds;
}

bool RecordingProcesses::StartPlayer(std::string_view course_folder, ProgramWindow window) {
  // The empty path marks a start of this player rather than of another program.
  started.push_back({{}, window, std::string(course_folder)});
  Note(transcript, "player started on " + std::string(course_folder) +
                       (window == ProgramWindow::Minimized ? " (minimised)" : "") +
                       (player_start_succeeds ? "" : " -> failed"));
  return player_start_succeeds;
}

void RecordingProcesses::EndProgram(int status) {
  ended.push_back(status);
  Note(transcript, "program ended: status " + std::to_string(status));
  // Recording comes first because the throw unwinds to the test and the function never returns.
  throw ProgramEnded{status};
}

void HeadlessBrowser::Log(const std::string& line) {
  operations.push_back(line);
  Note(transcript_, "browser " + owner_ + ": " + line);
}

void HeadlessBrowser::Navigate(const std::string& address) {
  navigations.push_back(address);
  Log("Navigate " + OneLine(address));
}

void HeadlessBrowser::SetFrameBodyHtml(int frame, const std::string& html) {
  // The frame > 1 test keeps the index inside the two-element arrays even when frame_count is set
  // higher.
  if (frame < 0 || frame >= frame_count || frame > 1) {
    Log("frames(" + std::to_string(frame) + ").body.innerHTML ignored: no such frame");
    return;
  }
  frame_body[frame] = html;
  Log("frames(" + std::to_string(frame) + ").body.innerHTML = " + OneLine(html));
}

void HeadlessBrowser::SetFrameLocation(int frame, const std::string& address) {
  if (frame < 0 || frame >= frame_count || frame > 1) {
    Log("frames(" + std::to_string(frame) + ").location.href ignored: no such frame");
    return;
  }
  frame_location[frame] = address;
  Log("frames(" + std::to_string(frame) + ").location.href = " + OneLine(address));
}

void HeadlessBrowser::SetTitle(const std::string& new_title) {
  title = new_title;
  Log("title = " + OneLine(new_title));
}

std::string HeadlessBrowser::BodyHtml() { return body_html; }

void HeadlessBrowser::SetItemProperty(const std::string& item, const std::string& property,
                                      const std::string& value) {
  bool present = false;
  // Only names listed in items accept properties. The value is logged, not stored.
  for (const std::string& i : items) present = present || i == item;
  if (!present) {
    Log(item + "." + property + " ignored: no such item");
    return;
  }
  Log(item + "." + property + " = " + OneLine(value));
}

void HeadlessBrowser::Print() {
  ++prints;
  Log("print");
}

std::unique_ptr<Browser> HeadlessWindows::CreateBrowser(Form& form, const Control& control) {
  // The owner text, form name and control name, prefixes each of this browser's transcript lines.
  return std::make_unique<HeadlessBrowser>(form.name() + "." + control.name, transcript_);
}

void HeadlessWindows::ShowWindow(Form& form, ShowMode mode, Form* owner) {
  shown.push_back(form.name());
  // shown gets every call, and open gets each name once. A second show of an open window is logged
  // as brought to front.
  bool already = IsOpen(form.name());
  if (!already) open.push_back(form.name());
  Note(transcript_, "window " + std::string(already ? "brought to front: " : "shown: ") +
                        form.name() + (mode == ShowMode::Modal ? " (modal)" : "") +
                        (owner != nullptr ? " owner " + owner->name() : ""));
}

void HeadlessWindows::CloseWindow(Form& form) {
  closed.push_back(form.name());
  // Removes every entry with this name.
  open.erase(std::remove(open.begin(), open.end(), form.name()), open.end());
  Note(transcript_, "window closed: " + form.name());
}

bool HeadlessWindows::IsOpen(const std::string& name) const {
  return std::find(open.begin(), open.end(), name) != open.end();
}

HeadlessBrowser* HeadlessPlatform::BrowserOf(Form& form, std::string_view control) {
  // Null when the control's browser is not a HeadlessBrowser.
  return dynamic_cast<HeadlessBrowser*>(form.browser(control));
}

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A new folder of this platform's own under the host's temporary folder.
std::string MakeTempRoot() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::random_device seed;
  // Two 32-bit draws from random_device form the 64-bit seed.
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  // create_directory returns false without an error when the name is already taken, so another
  // name is tried. A real error, or 100 taken names, ends in the exception.
  for (int attempt = 0; !error && attempt < 100; ++attempt) {
    std::string name = "mirvane-";
    for (int i = 0; i < 8; ++i) name += letters[random() % 36];
    std::filesystem::path folder = base / name;
    if (std::filesystem::create_directory(folder, error)) return Utf8FromPath(folder);
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// Drives in the temporary folder; "/" under it too, or the host's own root
// (with host paths; on Windows texts beginning with "\\" are the host's).
PathMap HeadlessMap(const std::string& root, bool host_paths) {
  // Each drive letter maps to root plus separator plus letter. Texts starting with "/" go to the
  // host root with host paths on POSIX, and to root/root otherwise.
  PathMap map([root](char letter) { return root + kSeparator + std::string(1, letter); },
              host_paths && kSeparator == '/' ? std::string("/") : root + kSeparator + "root",
              kSeparator);
  if (host_paths) map.KeepNetworkPaths();
  return map;
}

}  // namespace

std::string HeadlessPlatform::HostFolderText(const std::string& host_folder) {
  std::string text = host_folder;
#if defined(_WIN32)
  // Example: "C:\course" becomes "\\?\C:\course\". On POSIX "/home/u/course" becomes
  // "/home/u/course/". A text already ending in a separator gains none.
  if (text.size() >= 2 && text[1] == ':') text = "\\\\?\\" + text;
#endif
  if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += kSeparator;
  return text;
}

HeadlessPlatform::HeadlessPlatform(std::string program_folder)
    : HeadlessPlatform(std::move(program_folder), false, false) {}

HeadlessPlatform::HeadlessPlatform(std::string program_folder, bool host_paths, bool keep_drives)
    : root_(MakeTempRoot()), host_paths_(host_paths), keep_drives_(keep_drives) {
  dialogs.transcript = &transcript;
  processes.transcript = &transcript;
  PathMap map = HeadlessMap(root_, host_paths);
  // These are the folders the map points at for drives C and D and for "/". Other drive letters
  // get no folder here.
  for (const char* drive : {"C", "D", "root"}) {
    std::filesystem::create_directory(PathFromUtf8(root_ + kSeparator + drive));
  }
  // With host paths the program folder is a real host folder, so it is not created.
  if (!host_paths) std::filesystem::create_directories(PathFromUtf8(map.ToHost(program_folder)));
  // map is moved only after its last use above.
  files_ = std::make_unique<HostFileSystem>(std::move(map), std::move(program_folder));
  // Program lookups of processes go through this file system.
  processes.files = files_.get();
}

HeadlessPlatform::~HeadlessPlatform() {
  if (keep_drives_) return;
  std::error_code ignored;
  const std::filesystem::path root = PathFromUtf8(root_);
  // Gives the owner full rights on the root folder again so that it can still be emptied. Errors
  // are ignored so that destruction never throws.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root, ignored);
}

Platform HeadlessPlatform::platform() {
  return Platform{*files_, clock, dialogs, processes, windows};
}

std::string HeadlessPlatform::HostPath(std::string_view path) const {
  // Builds a fresh map on each call and maps without the case-insensitive lookup of
  // HostFileSystem.
  return HeadlessMap(root_, host_paths_).ToHost(path);
}

}  // namespace mirvane
