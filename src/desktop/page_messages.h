// What any course document may tell or ask the player, whichever window of
// the player shows it (page_constants.h names the kinds): the trace's
// reports and the system's clipboard.
#pragma once

#include <QString>

namespace mirvane {

// Answers a message of a course document: true when `kind` is one of these
// (then `result` holds the answer), false for the kinds the window decides.
bool AnswerPageMessage(const QString& kind, const QString& text, QString* result);

}  // namespace mirvane
