// Texts written into the markup and tables that people open in other
// programs: HTML pages and CSV files.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

// For HTML text and attribute values: & < > " ' as references.
std::string EscapeHtml(std::string_view text);

// One CSV field (RFC 4180): in double quotes, with quotes doubled, when it
// holds a comma, a quote, a line end or spaces at its ends.
std::string CsvField(std::string_view text);

}  // namespace mirvane
