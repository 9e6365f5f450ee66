// The one place of what the program and its page scripts (js/*.js) both
// know: the program's scheme and its hosts, and the messages a page script
// sends the player. The page scripts get these values as the object MIRVANE
// (page_scripts.h), never as copies of their own.
#pragma once

#include <QString>

namespace mirvane {

// The program's scheme: mirvane://<host>/...
inline constexpr const char* kCourseScheme = "mirvane";
// The course's content folder; its documents are the course's own.
inline constexpr const char* kContentHost = "content";
// The review window's pages of the data folder; their documents are the course's own too.
inline constexpr const char* kDataHost = "data";
// The Flash emulator's files, from the installation (flash_emulator.h).
inline constexpr const char* kFlashHost = "flash";
// A page's modal dialog: its request is answered when the dialog closes (modal_dialog.h).
inline constexpr const char* kDialogHost = "dialog";
// A navigation the player cancelled after it had begun (web_browser.h).
inline constexpr const char* kDroppedHost = "dropped";

// "mirvane://<host>", the origin of the program's documents of that host.
inline QString CourseOrigin(const char* host) { return QString("%1://%2").arg(kCourseScheme, host); }

// A prompt whose message begins with this mark is a page script's message to
// the player, answered without a dialog; the rest of the message names its kind.
inline constexpr const char* kPromptMark = "\x01mirvane:";

// The kinds of message, with what the prompt's default text carries and what
// the answer is.
namespace page_message {
// A script address is about to run (the address); "go" lets it.
inline constexpr const char* kNavigate = "navigate";
// The document has loaded (its address).
inline constexpr const char* kComplete = "complete";
// The top document's body as it stands (its markup).
inline constexpr const char* kBody = "body";
// The page used what the player cannot give it ("name page").
inline constexpr const char* kUnsupported = "unsupported";
// A page script of the player failed ("where: error page").
inline constexpr const char* kFailure = "failure";
// A page's own script stopped on an error ("message source:line").
inline constexpr const char* kPageError = "error";
// The text of the system's clipboard (nothing); the answer is the text.
inline constexpr const char* kClipboardGet = "clipboard-get";
// New text for the system's clipboard (the text).
inline constexpr const char* kClipboardSet = "clipboard-set";
// A modal dialog's page set its returnValue (JSON: {"value": ...}, or {} for undefined).
inline constexpr const char* kDialogReturn = "dialog-return";
// A modal dialog's page closes its window.
inline constexpr const char* kDialogClose = "dialog-close";
}  // namespace page_message

}  // namespace mirvane
