// Escaping and the shared text forms of the report's values, so that the
// CSV, HTML and JSON outputs and the window show every value alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/escaping.h"
#include "report/report_model.h"

namespace mirvane::report {

// HTML and CSV fields are escaped as everywhere in the program
// (platform/escaping.h).

// A JSON string literal, quotes included; control characters as \u escapes.
std::string JsonString(std::string_view text);

// A date as the report shows it: "2026-12-11 09:30:15" when the text read as
// a date, else the text unchanged.
std::string DateShown(const DateValue& d);

// "1:02:05" for 3725 seconds; empty for none.
std::string DurationText(std::optional<double> seconds);
// Whole seconds, empty for none.
std::string SecondsText(std::optional<double> seconds);

// "85" or empty.
std::string ScoreText(std::optional<long> score);

// 0.5 -> "50.0".
std::string PercentText(double share);

// "o1_2" style names of an object index, "l3" of a lesson path.
std::string ObjectKey(const CourseStructure& s, int index);

// The value a status shows: "not begun", "begun", "complete", or for a
// status the player never writes, the stored text.
std::string StatusShown(const LearnerReport& l, const std::string& key, char status);

}  // namespace mirvane::report
