// The report's outputs: CSV for spreadsheets, a self-contained HTML page for
// people, JSON for other tools, and a plain text summary for a terminal.
#pragma once

#include <iosfwd>
#include <string>

#include "report/report_model.h"

namespace mirvane::report {

// One row per learner, UTF-8 behind a byte-order mark, fields quoted as
// RFC 4180 asks, rows ended by CR LF. The columns are listed in the README.
void WriteCsv(const Report& report, std::ostream& out);

// A page that needs nothing else: styles, charts (inline SVG) and the
// sorting script are in it; it loads nothing from a network. `made` is the
// time the report was made, as shown on the page.
void WriteHtml(const Report& report, const std::string& made, std::ostream& out);

// The whole report as one JSON object.
void WriteJson(const Report& report, std::ostream& out);

// Each course's figures and learners, in short lines.
void WriteText(const Report& report, std::ostream& out);

// The charts alone, as SVG elements (the window shows them too).
std::string CompletionChartSvg(const CourseReport& course);
std::string ScoreChartSvg(const CourseReport& course);

// A learner's detail as an HTML fragment: every lesson path and object with
// its status and score, the bookmark and the dates as stored.
std::string LearnerDetailHtml(const CourseReport& course, const LearnerReport& learner);

}  // namespace mirvane::report
