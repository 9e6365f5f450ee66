// Reading back the date-time texts that the player writes in a computer's
// regional general date form (short date, a space, long time; the date alone
// at midnight), the inverse of DateTimeText.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regional.h"

namespace mirvane::report {

// The moment `text` stands for in `format`, or nothing when it does not read
// as a valid date (and time) of that form.
std::optional<LocalDateTime> ReadDateTime(std::string_view text, const RegionalFormat& format);

// The first format in `formats` under which `text` reads.
std::optional<LocalDateTime> ReadDateTime(std::string_view text,
                                          const std::vector<RegionalFormat>& formats);

// "2026-12-11 09:30:15".
std::string IsoText(const LocalDateTime& t);

}  // namespace mirvane::report
