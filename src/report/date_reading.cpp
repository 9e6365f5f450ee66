/*
 * Parses date-time texts back into LocalDateTime values by walking a regional pattern of quoted
 * runs, repeated field letters and literals against the text. PatternReader consumes the text from
 * left to right and records the year, month, day, time and am/pm designator it meets. ReadWith
 * then requires the whole text to be consumed, checks that the values form a real date and time,
 * and converts a 12-hour clock. ReadDateTime tries the short date plus a space plus the long time,
 * then the short date alone, for one format or for a list of them. IsoText writes the result back
 * as fixed-width numbers.
 */
#include "report/date_reading.h"

#include <cstdio>

#include "platform/text.h"

namespace mirvane::report {

namespace {

constexpr std::string_view kMonthNames[12] = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december",
};
constexpr std::string_view kDayNames[7] = {
    "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only these letters are fields. Any other unquoted character must match the text literally.
bool IsPatternLetter(char c) {
  return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' ||
         c == 't';
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Leap years are those divisible by 4 but not by 100, plus those divisible by 400: February 2000
  // has 29 days, February 1900 has 28. month must be 1..12, which ReadWith checks before calling.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// Reads the text against one pattern, the way FormatDateTimePattern writes.
class PatternReader {
 public:
  PatternReader(std::string_view text, const RegionalFormat& format) : text_(text), format_(format) {}

  // Inside quotes, '' is an apostrophe and a single ' closes the run; outside quotes, '' is also
  // an apostrophe. Example: "h 'o''clock'" reads an hour, a space, then o'clock. A run of one
  // letter is counted, so "MMM" gives Field('M', 3). A quote that is never closed makes the rest
  // of the pattern literal.
  bool Read(std::string_view pattern) {
    std::size_t p = 0;
    while (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '\'') {
        ++p;
        if (p < pattern.size() && pattern[p] == '\'') {
          if (!Literal('\'')) return false;
          ++p;
          continue;
        }
        while (p < pattern.size()) {
          if (pattern[p] == '\'') {
            if (p + 1 < pattern.size() && pattern[p + 1] == '\'') {
              if (!Literal('\'')) return false;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          if (!Literal(pattern[p++])) return false;
        }
        continue;
      }
      if (IsPatternLetter(c)) {
        std::size_t count = 0;
        while (p < pattern.size() && pattern[p] == c) {
          ++count;
          ++p;
        }
        if (!Field(c, count)) return false;
        continue;
      }
      if (!Literal(c)) return false;
      ++p;
    }
    return true;
  }

  // Public so that ReadWith can check that all the text was used. The -1 defaults mark a date
  // field as never read; time defaults to 0, so a date-only pattern gives midnight.
  std::size_t pos = 0;
  int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
  bool twelve_hour = false;
  int designator = -1;  // 0 am, 1 pm

 private:
  // A space in the pattern matches one or more spaces in the text, but at least one.
  bool Literal(char c) {
    if (c == ' ') {
      // The writer puts one space; hands and other programs sometimes more.
      if (pos >= text_.size() || text_[pos] != ' ') return false;
      while (pos < text_.size() && text_[pos] == ' ') ++pos;
      return true;
    }
    if (pos >= text_.size() || text_[pos] != c) return false;
    ++pos;
    return true;
  }

  // Greedy, reading up to max_digits digits and needing at least one. Example: for "d/M" and
  // "5/12", it reads 5, stops at '/', then reads 12. With at most four digits the value cannot
  // overflow.
  bool Number(std::size_t max_digits, int& out) {
    std::size_t start = pos;
    int value = 0;
    while (pos < text_.size() && pos - start < max_digits && IsDigit(text_[pos])) {
      value = value * 10 + (text_[pos] - '0');
      ++pos;
    }
    if (pos == start) return false;
    out = value;
    return true;
  }

  // A name from `names`, whole or its first three letters, without regard to case.
  bool Name(const std::string_view* names, int n, bool abbreviated, int& out) {
    for (int i = 0; i < n; ++i) {
      std::string_view name = abbreviated ? names[i].substr(0, 3) : names[i];
      if (pos + name.size() <= text_.size() && LCase(text_.substr(pos, name.size())) == name) {
        pos += name.size();
        out = i;
        return true;
      }
    }
    return false;
  }

  // Example: with am "AM" and pm "PM", a single t matches only "A" or "P". An empty designator
  // never matches.
  bool Designator(std::size_t count) {
    const std::string_view rest = text_.substr(pos);
    const std::string am = count == 1 ? format_.am.substr(0, 1) : format_.am;
    const std::string pm = count == 1 ? format_.pm.substr(0, 1) : format_.pm;
    // The longer designator first, so that one that begins the other is not taken for it.
    const bool pm_first = pm.size() > am.size();
    for (int k = 0; k < 2; ++k) {
      const bool is_pm = (k == 0) == pm_first;
      const std::string& d = is_pm ? pm : am;
      if (!d.empty() && d.size() <= rest.size() && LCase(rest.substr(0, d.size())) == LCase(d)) {
        pos += d.size();
        designator = is_pm ? 1 : 0;
        return true;
      }
    }
    return false;
  }

  // A weekday name (3 or more d) is checked but thrown away into ignored, so it takes no part in
  // the date. Month names give a 0-based index, hence the increment. Only h turns on the 12-hour
  // conversion.
  bool Field(char letter, std::size_t count) {
    int ignored = 0;
    switch (letter) {
      case 'd':
        if (count == 3) return Name(kDayNames, 7, true, ignored);
        if (count >= 4) return Name(kDayNames, 7, false, ignored);
        return Number(2, day);
      case 'M':
        if (count >= 3) {
          if (!Name(kMonthNames, 12, count == 3, month)) return false;
          ++month;
          return true;
        }
        return Number(2, month);
      case 'y':
        if (count >= 3) return Number(4, year);
        if (!Number(2, year)) return false;
        // Two-digit years as the usual window reads them: 00-29 in the 2000s.
        year += year < 30 ? 2000 : 1900;
        return true;
      case 'h':
        twelve_hour = true;
        return Number(2, hour);
      case 'H':
        return Number(2, hour);
      case 'm':
        return Number(2, minute);
      case 's':
        return Number(2, second);
      case 't':
        return Designator(count);
      default:
        return false;
    }
  }

  std::string_view text_;
  const RegionalFormat& format_;
};

// The text fails when the pattern does not match, when text is left over, when no year was read,
// or when the month or day is out of range; "30/02" fails through DaysInMonth. Short-circuiting
// keeps DaysInMonth from seeing a month outside 1..12.
std::optional<LocalDateTime> ReadWith(std::string_view text, const RegionalFormat& format,
                                      std::string_view pattern) {
  PatternReader reader(text, format);
  if (!reader.Read(pattern) || reader.pos != text.size()) return std::nullopt;
  if (reader.year < 0 || reader.month < 1 || reader.month > 12 || reader.day < 1 ||
      reader.day > DaysInMonth(reader.year, reader.month)) {
    return std::nullopt;
  }
  int hour = reader.hour;
  // 3 pm becomes 15, 12 pm stays 12, and 12 am becomes 0. When no designator was read, the hour is
  // kept as read.
  if (reader.twelve_hour) {
    if (hour < 1 || hour > 12) return std::nullopt;
    if (reader.designator == 1 && hour != 12) hour += 12;
    if (reader.designator == 0 && hour == 12) hour = 0;
  }
  if (hour > 23 || reader.minute > 59 || reader.second > 59) return std::nullopt;
  return LocalDateTime{reader.year, reader.month, reader.day, hour, reader.minute, reader.second};
}

}  // namespace

// A text that is empty after trimming is rejected before any pattern is tried.
std::optional<LocalDateTime> ReadDateTime(std::string_view text, const RegionalFormat& format) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return std::nullopt;
  const std::string general = format.short_date + " " + format.long_time;
  if (auto t = ReadWith(trimmed, format, general)) return t;
  // The date alone stands for midnight.
  return ReadWith(trimmed, format, format.short_date);
}

// The order of formats decides ambiguous texts: "03/04/2026" reads under whichever day/month order
// comes first.
std::optional<LocalDateTime> ReadDateTime(std::string_view text,
                                          const std::vector<RegionalFormat>& formats) {
  for (const RegionalFormat& format : formats) {
    if (auto t = ReadDateTime(text, format)) return t;
  }
  return std::nullopt;
}

std::string IsoText(const LocalDateTime& t) {
  char buffer[64];
  // snprintf truncates instead of overflowing if a field is unexpectedly wide.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

}  // namespace mirvane::report
