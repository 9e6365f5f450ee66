/*
 * Writes a report as one self-contained HTML page: an inline style and a sorting script, a list of
 * files that could not be reported, then for each course a section with summary counts, two inline
 * SVG charts, links to issue report files and a learner table. Each learner row expands to a
 * per-path detail. The chart builders and LearnerDetailHtml return strings that WriteHtml streams
 * in place. Text from the data passes through EscapeHtml, and dates go through DateCell so that
 * the script can sort them by ISO text held in data-v.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "formats/record_keys.h"
#include "platform/numbers.h"
#include "report/date_reading.h"
#include "report/report_text.h"
#include "report/report_writers.h"

namespace mirvane::report {

namespace {

// The aria-sort arrow rules match the attribute the script sets on the clicked header. In print,
// every section after the first starts on a new page and table headers repeat on each page.
constexpr std::string_view kStyle = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:1.5em;color:#222}
h1{font-size:1.6em;margin:0 0 .2em}h2{font-size:1.3em;border-bottom:2px solid #2a6f97;margin-top:1.6em}
.meta{color:#555;font-size:.9em}
table{border-collapse:collapse;font-size:.85em}
th,td{border:1px solid #bbb;padding:.25em .5em;text-align:left;vertical-align:top}
th{background:#e8f1f6}
td.n{text-align:right}
table.summary td{min-width:5em}
table.learners th{cursor:pointer;user-select:none;white-space:nowrap}
table.learners th[aria-sort=ascending]::after{content:" \25B2"}
table.learners th[aria-sort=descending]::after{content:" \25BC"}
tr.anonymous td{font-style:italic;background:#f7f7f7}
.passed{color:#176b1a;font-weight:bold}.failed{color:#a4161a;font-weight:bold}
.raw{color:#8a5a00}
.charts{display:flex;flex-wrap:wrap;gap:1.5em;margin:1em 0}
figure{margin:0}figcaption{font-weight:bold;font-size:.9em;margin-bottom:.3em}
details summary{cursor:pointer;color:#2a6f97}
.status{font-family:"DejaVu Sans Mono",monospace;letter-spacing:1px}
.problems li{color:#a4161a}
@media print{body{margin:0}th{cursor:auto}details{display:block}details>summary{display:none}
thead{display:table-header-group}tr{page-break-inside:avoid}section{page-break-before:always}
section:first-of-type{page-break-before:auto}}
)";

// Sorts a table by the clicked column: numbers by value, texts by their
// words; a cell's data-v holds the value to sort by when its text is not it.
constexpr std::string_view kScript = R"(
document.querySelectorAll('table.learners').forEach(function(t){
var hs=t.tHead.rows[0].cells;
Array.prototype.forEach.call(hs,function(h,i){h.addEventListener('click',function(){
var asc=h.getAttribute('aria-sort')!=='ascending';
Array.prototype.forEach.call(hs,function(o){o.removeAttribute('aria-sort')});
h.setAttribute('aria-sort',asc?'ascending':'descending');
var num=h.dataset.type==='number',b=t.tBodies[0],rs=Array.prototype.slice.call(b.rows);
function v(r){var c=r.cells[i],x=c.dataset.v!==undefined?c.dataset.v:c.textContent;
return num?(x===''?-Infinity:parseFloat(x)):x.toLowerCase()}
rs.sort(function(a,c){var x=v(a),y=v(c);return (x<y?-1:x>y?1:0)*(asc?1:-1)});
rs.forEach(function(r){b.appendChild(r)})})})});
)";

// Fixed-point text with the given decimals. Example: Fixed(560.0 / 3, 2) gives "186.67", and
// Fixed(20, 0) gives "20".
std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// There are three cases. An empty text gives an empty cell. A text read as a date shows its ISO
// form, which also serves as the sort key, and keeps the original text in the title.
std::string DateCell(const DateValue& d) {
  if (d.text.empty()) return "<td></td>";
  if (d.when) {
    return "<td data-v=\"" + IsoText(*d.when) + "\" title=\"" + EscapeHtml(d.text) + "\">" +
           IsoText(*d.when) + "</td>";
  }
  // A text that does not read as a date is shown as it stands.
  return "<td class=\"raw\" title=\"not read as a date\">" + EscapeHtml(d.text) + "</td>";
}

// These are the marks the table legends explain. Any other status, including an odd one, shows as
// '?'.
char StatusGlyph(char status) {
  switch (status) {
    case kNotBegun: return '.';
    case kBegun: return 'b';
    case kComplete: return 'C';
    default: return '?';
  }
}

// Each byte except letters, digits and / - _ . ~ is percent-encoded, so a space becomes %20.
// Reading the bytes as unsigned char keeps isalnum defined for bytes above 127, and the 4-byte
// buffer fits "%XX" plus the terminator.
std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      url += buffer;
    }
  }
  return url;
}

}  // namespace

std::string CompletionChartSvg(const CourseReport& course) {
  const CourseStructure& s = course.structure;
  const CourseSummary& sum = course.summary;
  // n is at least 1, so a course without objects does not divide by zero.
  const int n = std::max(1, s.total_objects);
  // Example: 10 objects give 56, clamped to 28; 100 objects give 5.6; 400 objects give 1.4, raised
  // to 2.
  const double bar = std::clamp(560.0 / n, 2.0, 28.0);
  const double left = 40, top = 10, height = 160;
  const double width = std::max(left + bar * n + 10, 220.0);  // room for the legend
  // At least 1, so a course without learners draws zero-height bars instead of dividing by zero.
  const double learners = std::max(1, sum.learners);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                    Fixed(width, 0) + "\" height=\"" + Fixed(top + height + 34, 0) +
                    "\" viewBox=\"0 0 " + Fixed(width, 0) + " " + Fixed(top + height + 34, 0) +
                    "\" font-family=\"DejaVu Sans,Arial,sans-serif\" font-size=\"10\">";
  svg += "<title>Completion per learning object</title>";
  for (int p = 0; p <= 4; ++p) {
    // Gridlines run from 0% to 100% in steps of 25: p=0 lies at y=170 (the baseline), p=4 at y=10.
    const double y = top + height - height * p / 4;
    svg += "<line x1=\"" + Fixed(left, 0) + "\" x2=\"" + Fixed(width - 10, 1) + "\" y1=\"" +
           Fixed(y, 1) + "\" y2=\"" + Fixed(y, 1) + "\" stroke=\"#ddd\"/>";
    svg += "<text x=\"" + Fixed(left - 4, 0) + "\" y=\"" + Fixed(y + 3, 1) +
           "\" text-anchor=\"end\">" + std::to_string(p * 25) + "%</text>";
  }
  for (int o = 0; o < s.total_objects; ++o) {
    const double complete = sum.object_complete[static_cast<std::size_t>(o)] / learners;
    const double begun = sum.object_begun[static_cast<std::size_t>(o)] / learners;
    const double x = left + bar * o;
    // The bars are stacked: complete rises from the baseline, and begun sits on top of it.
    // Example: of 20 learners, 10 complete and 5 begun give hc=80 and hb=40, and the begun
    // rectangle starts at y=50.
    const double hc = height * complete, hb = height * begun;
    const std::string label = ObjectKey(s, o) + ": " + PercentText(complete) + "% complete, " +
                              PercentText(begun) + "% begun";
    svg += "<g><title>" + label + "</title>";
    svg += "<rect x=\"" + Fixed(x + bar * 0.1, 2) + "\" y=\"" + Fixed(top + height - hc - hb, 2) +
           "\" width=\"" + Fixed(bar * 0.8, 2) + "\" height=\"" + Fixed(hb, 2) +
           "\" fill=\"#a9cce3\"/>";
    svg += "<rect x=\"" + Fixed(x + bar * 0.1, 2) + "\" y=\"" + Fixed(top + height - hc, 2) +
           "\" width=\"" + Fixed(bar * 0.8, 2) + "\" height=\"" + Fixed(hc, 2) +
           "\" fill=\"#2a6f97\"/></g>";
  }
  // Lesson path numbers under the first object of each path.
  for (std::size_t p = 0; p < s.objects_per_path.size(); ++p) {
    // Paths without objects get no label. The "L" prefix appears only where the path's bars span
    // at least 24 units: 5 objects of width 5.6 give 28, so the label reads "L3".
    if (s.objects_per_path[p] == 0) continue;
    const double x = left + bar * s.first_object[p];
    svg += "<text x=\"" + Fixed(x + 1, 1) + "\" y=\"" + Fixed(top + height + 12, 1) + "\">" +
           (bar * s.objects_per_path[p] >= 24 ? "L" : "") + std::to_string(p + 1) + "</text>";
  }
  svg += "<text x=\"" + Fixed(left, 0) + "\" y=\"" + Fixed(top + height + 28, 0) +
         "\" fill=\"#2a6f97\">&#9632; complete</text><text x=\"" + Fixed(left + 80, 0) + "\" y=\"" +
         Fixed(top + height + 28, 0) + "\" fill=\"#6f9fbf\">&#9632; begun</text>";
  svg += "</svg>";
  return svg;
}

// Bar heights are scaled to the fullest band. most is at least 1, so an all-zero distribution
// draws flat bars. The range labels take bands to be ten points wide, with band 9 labelled 90-100.
std::string ScoreChartSvg(const CourseReport& course) {
  const CourseSummary& sum = course.summary;
  const double left = 30, top = 14, height = 160, bar = 36;
  const double width = left + bar * kScoreBands + 10;
  const int most = std::max(1, *std::max_element(sum.distribution.begin(), sum.distribution.end()));
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                    Fixed(width, 0) + "\" height=\"" + Fixed(top + height + 34, 0) +
                    "\" viewBox=\"0 0 " + Fixed(width, 0) + " " + Fixed(top + height + 34, 0) +
                    "\" font-family=\"DejaVu Sans,Arial,sans-serif\" font-size=\"10\">";
  svg += "<title>Distribution of course scores</title>";
  svg += "<line x1=\"" + Fixed(left, 0) + "\" x2=\"" + Fixed(width - 10, 0) + "\" y1=\"" +
         Fixed(top + height, 0) + "\" y2=\"" + Fixed(top + height, 0) + "\" stroke=\"#888\"/>";
  for (int b = 0; b < kScoreBands; ++b) {
    const int count = sum.distribution[static_cast<std::size_t>(b)];
    const double h = height * count / most;
    const double x = left + bar * b;
    // A band is green when its top value reaches the pass mark. Example: with a pass mark of 75,
    // band 7 (70-79) is green because 79 ≥ 75, and band 6 is red; so a band that straddles the
    // mark counts as passing.
    const bool passing = (b + 1) * 10 - 1 >= course.structure.pass_mark;
    const std::string range = std::to_string(b * 10) + "-" + std::to_string(b == 9 ? 100 : b * 10 + 9);
    svg += "<g><title>" + range + ": " + std::to_string(count) + " learner(s)</title><rect x=\"" +
           Fixed(x + 4, 1) + "\" y=\"" + Fixed(top + height - h, 2) + "\" width=\"" +
           Fixed(bar - 8, 1) + "\" height=\"" + Fixed(h, 2) + "\" fill=\"" +
           (passing ? "#3a8d3f" : "#c0504d") + "\"/></g>";
    // Bands without learners get no count label above them.
    if (count > 0) {
      svg += "<text x=\"" + Fixed(x + bar / 2, 1) + "\" y=\"" + Fixed(top + height - h - 3, 1) +
             "\" text-anchor=\"middle\">" + std::to_string(count) + "</text>";
    }
    svg += "<text x=\"" + Fixed(x + bar / 2, 1) + "\" y=\"" + Fixed(top + height + 12, 1) +
           "\" text-anchor=\"middle\">" + range + "</text>";
  }
  svg += "<text x=\"" + Fixed(left, 0) + "\" y=\"" + Fixed(top + height + 28, 0) +
         "\">course score; green: at or above the pass mark (" +
         std::to_string(course.structure.pass_mark) + ")</text>";
  svg += "</svg>";
  return svg;
}

std::string LearnerDetailHtml(const CourseReport& course, const LearnerReport& l) {
  const CourseStructure& s = course.structure;
  // One line per lesson path: its status, its objects' statuses as one mark
  // each, and the scores by object number; compact, as a report holds
  // thousands of learners of hundreds of objects.
  std::string html = "<table class=\"detail\"><tr><th>lesson path</th><th>status</th>"
                     "<th>objects (. not begun, b begun, C complete)</th><th>scores</th></tr>";
  // A single cursor walks object_scores across all paths. This relies on object_scores ascending
  // by object index and on each path's objects being numbered consecutively from first_object; a
  // score out of that order is passed over.
  std::size_t next_score = 0;
  for (std::size_t p = 0; p < s.objects_per_path.size(); ++p) {
    const std::string key = record_key::LessonPath(p + 1);
    html += "<tr><td>" + std::to_string(p + 1) + "</td><td>" +
            EscapeHtml(StatusShown(l, key, l.path_status[p])) + "</td><td class=\"status\">";
    std::string scores;
    for (int j = 0; j < s.objects_per_path[p]; ++j) {
      const int o = s.first_object[p] + j;
      html += StatusGlyph(l.object_status[static_cast<std::size_t>(o)]);
      while (next_score < l.object_scores.size() && l.object_scores[next_score].first < o) ++next_score;
      if (next_score < l.object_scores.size() && l.object_scores[next_score].first == o) {
        if (!scores.empty()) scores += ' ';
        // A score is labelled by the object's position within its path. Example: the third object
        // of a path with score 80 shows "3:80".
        scores += std::to_string(j + 1) + ":" + std::to_string(l.object_scores[next_score].second);
      }
    }
    html += "</td><td>" + scores + "</td></tr>";
  }
  html += "</table>";
  // Every odd value is listed with its key, because its status shows only as '?' in the table.
  for (const auto& [key, value] : l.odd_values) {
    html += "<p>" + EscapeHtml(key) + " holds " + EscapeHtml(value) + " (marked ?)</p>";
  }
  if (!l.lesson_location.empty()) {
    html += "<p>Bookmark: " + EscapeHtml(l.lesson_location) + "</p>";
  }
  return html;
}

void WriteHtml(const Report& report, const std::string& made, std::ostream& out) {
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width\">"
         "<title>Learner progress report</title><style>"
      << kStyle << "</style></head><body>\n<h1>Learner progress report</h1>\n<p class=\"meta\">Made "
      << EscapeHtml(made) << "; " << report.courses.size() << " course(s).</p>\n";
  // The problems list appears only when at least one file could not be reported.
  if (!report.problems.empty()) {
    out << "<h2>Files not reported</h2><ul class=\"problems\">";
    for (const Problem& p : report.problems) {
      out << "<li><code>" << EscapeHtml(p.path) << "</code>: " << EscapeHtml(p.message) << "</li>";
    }
    out << "</ul>\n";
  }
  for (const CourseReport& course : report.courses) {
    const CourseSummary& sum = course.summary;
    const CourseStructure& s = course.structure;
    out << "<section><h2>Course " << EscapeHtml(course.code) << "</h2><p class=\"meta\">Data folder "
        << EscapeHtml(course.folder) << "; " << s.objects_per_path.size() << " lesson path(s), "
        << s.total_objects << " learning object(s); pass mark " << s.pass_mark << ".</p>\n"
        << "<table class=\"summary\"><tr><th>learners</th><th>begun</th><th>completed</th>"
           "<th>passed</th><th>failed</th><th>average score</th></tr><tr><td class=\"n\">"
        << sum.learners << "</td><td class=\"n\">" << sum.begun << "</td><td class=\"n\">"
        << sum.completed << "</td><td class=\"n\">" << sum.passed << "</td><td class=\"n\">"
        << sum.failed << "</td><td class=\"n\">"
        << (sum.scored ? Fixed(sum.average_score, 1) : std::string("-")) << "</td></tr></table>\n"
        << "<div class=\"charts\"><figure><figcaption>Completion per learning object</figcaption>"
        << CompletionChartSvg(course) << "</figure><figure><figcaption>Course scores</figcaption>"
        << ScoreChartSvg(course) << "</figure></div>\n";
    if (!course.issue_reports.empty()) {
      out << "<p>Issue reports:</p><ul>";
      for (const IssueReportFile& f : course.issue_reports) {
        // The link goes to the HTML issue report when there is one, otherwise to the XML file. The
        // URL is escaped again because it sits inside an attribute.
        const std::string& target = f.html_path.empty() ? f.xml_path : f.html_path;
        out << "<li><a href=\"" << EscapeHtml(FileUrl(target)) << "\">" << EscapeHtml(f.name)
            << "</a></li>";
      }
      out << "</ul>\n";
    }
    // Headers marked data-type="number" make the script sort numerically, and an empty cell then
    // counts as -Infinity.
    out << "<table class=\"learners\"><thead><tr><th>id</th><th>name</th><th>first login</th>"
           "<th>last login</th><th data-type=\"number\">logins</th><th>progress</th>"
           "<th data-type=\"number\">complete %</th><th data-type=\"number\">score</th>"
           "<th>result</th><th data-type=\"number\">time</th><th>end date</th><th>notes</th>"
           "<th>bookmark</th><th>lesson paths</th><th>detail</th></tr></thead><tbody>\n";
    for (const LearnerReport& l : course.learners) {
      // Anonymous learners get their own row class and a marker after the id. The result text
      // serves as both class name and cell text.
      out << "<tr" << (l.anonymous ? " class=\"anonymous\"" : "") << "><td>" << EscapeHtml(l.id)
          << (l.anonymous ? " (anonymous)" : "") << "</td><td>" << EscapeHtml(l.name) << "</td>"
          << DateCell(l.first_login) << DateCell(l.last_login) << "<td class=\"n\">"
          << EscapeHtml(l.logins) << "</td><td>" << ProgressText(l.progress)
          << "</td><td class=\"n\">" << PercentText(l.complete_share) << "</td><td class=\"n\">"
          << ScoreText(l.course_score) << "</td><td class=\"" << ResultText(l.result) << "\">"
          << ResultText(l.result) << "</td><td class=\"n\" data-v=\"" << SecondsText(l.time_seconds)
          << "\">" << DurationText(l.time_seconds) << "</td>" << DateCell(l.end_date) << "<td>"
          << (l.notes ? "yes" : "no") << "</td><td>" << (l.bookmark ? "yes" : "no")
          << "</td><td class=\"status\" title=\". not begun, b begun, C complete\">";
      // One mark per lesson path gives a compact overview; the full detail is in the expandable
      // cell.
      for (char c : l.path_status) out << StatusGlyph(c);
      out << "</td><td><details><summary>show</summary>" << LearnerDetailHtml(course, l)
          << "</details></td></tr>\n";
    }
    out << "</tbody></table></section>\n";
  }
  // The script comes last so that the learner tables it looks up are already parsed when it runs.
  out << "<script>" << kScript << "</script>\n</body></html>\n";
}

}  // namespace mirvane::report
