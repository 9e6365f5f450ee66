/*
 * Gives the report's values their shared text forms: JSON string literals, dates, durations,
 * scores, percentages, object keys and statuses. A missing value gives an empty text.
 */
#include "report/report_text.h"

#include <cmath>
#include <cstdio>

#include "formats/record_keys.h"
#include "platform/numbers.h"
#include "report/date_reading.h"

namespace mirvane::report {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string DateShown(const DateValue& d) { return d.when ? IsoText(*d.when) : d.text; }

std::string DurationText(std::optional<double> seconds) {
  if (!seconds) return {};
  const double whole = std::round(*seconds);
  // The negated test also catches NaN. Values too large for long long fall back to the decimal
  // text.
  if (!(std::fabs(whole) < 1e15)) return DecimalText(*seconds);
  long long s = static_cast<long long>(whole);
  const char* sign = s < 0 ? "-" : "";
  if (s < 0) s = -s;
  char buffer[64];
  // Hours are not wrapped at 24: 90000 seconds give "25:00:00", and -65 gives "-0:01:05".
  std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", sign, s / 3600, (s / 60) % 60, s % 60);
  return buffer;
}

std::string SecondsText(std::optional<double> seconds) {
  if (!seconds) return {};
  return NumberText(WholeNumber(std::round(*seconds)));
}

std::string ScoreText(std::optional<long> score) { return score ? NumberText(*score) : std::string(); }

std::string PercentText(double share) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", share * 100.0);
  return buffer;
}

std::string ObjectKey(const CourseStructure& s, int index) {
  if (index >= 0 && index < static_cast<int>(s.object_keys.size())) {
    return s.object_keys[static_cast<std::size_t>(index)];
  }
  // An index past the stored keys is built from its lesson path and object numbers.
  auto [path, object] = ObjectNumbers(s, index);
  return record_key::LearningObject(path, object);
}

std::string StatusShown(const LearnerReport& l, const std::string& key, char status) {
  if (status != kOddStatus) return StatusText(status);
  for (const auto& [k, v] : l.odd_values) {
    if (k == key) return v;
  }
  return StatusText(status);
}

}  // namespace mirvane::report
