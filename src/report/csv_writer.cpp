/*
 * Writes a report as CSV text: a UTF-8 byte order mark, one header row, then one row per learner
 * of every course. ColumnsOf first gathers the union of lesson paths, learning objects and scored
 * objects over all courses, and gives each object and score column an index in key order. WriteCsv
 * then maps each course's objects to those indexes once per course and fills a row of cells for
 * each learner, leaving columns the course lacks empty. Field quotes a cell through CsvField only
 * when it has to, and every row ends in CRLF.
 */
#include <algorithm>
#include <map>
#include <vector>
#include <ostream>

#include "formats/record_keys.h"
#include "report/report_text.h"
#include "report/report_writers.h"

namespace mirvane::report {

namespace {

using Numbers = std::pair<int, int>;

// The columns of every course's lesson paths, objects and scores, so that
// one file holds several courses: a course without a column leaves it empty.
struct Columns {
  // The largest lesson path count among the courses. Rows of courses with fewer paths leave the
  // remaining path columns empty.
  int paths = 0;
  std::map<Numbers, int> objects;  // ordered by lesson path, then object
  std::map<Numbers, int> scores;
};

// emplace keeps the first entry for a key, so an object that two courses share gets one column.
// Example: course A has (1,1),(1,2) and course B has (1,1),(2,1); the maps hold three keys,
// numbered (1,1)→0, (1,2)→1, (2,1)→2.
Columns ColumnsOf(const Report& report) {
  Columns c;
  for (const CourseReport& course : report.courses) {
    const CourseStructure& s = course.structure;
    c.paths = std::max(c.paths, static_cast<int>(s.objects_per_path.size()));
    for (int o = 0; o < s.total_objects; ++o) c.objects.emplace(ObjectNumbers(s, o), 0);
    for (int o : course.scored_objects) c.scores.emplace(ObjectNumbers(s, o), 0);
  }
  // Indexes are given only after all courses are in, because numbering during insertion would not
  // follow key order once a later course adds a key in between.
  int n = 0;
  for (auto& [k, v] : c.objects) v = n++;
  n = 0;
  for (auto& [k, v] : c.scores) v = n++;
  return c;
}

// Appends one field; the writers call it for every cell of thousands of
// rows, so a field that needs no quotes is copied as it stands.
void Field(std::string& line, std::string_view text, bool first = false) {
  // Every field but the first is preceded by its separator.
  if (!first) line += ',';
  // A field is written as it stands when it has no comma, quote, CR or LF and no leading or
  // trailing space. An empty field also goes out as it stands.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos &&
      (text.empty() || (text.front() != ' ' && text.back() != ' '))) {
    line += text;
  } else {
    line += CsvField(text);
  }
}

// Used only for the header row; learner rows build their line directly into a buffer that is
// reused.
void Row(std::ostream& out, const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) Field(line, fields[i], i == 0);
  line += "\r\n";
  out << line;
}

}  // namespace

void WriteCsv(const Report& report, std::ostream& out) {
  // The UTF-8 byte order mark, written before anything else.
  out << "\xEF\xBB\xBF";
  const Columns columns = ColumnsOf(report);
  std::vector<std::string> header = {
      "course",       "id",          "anonymous",   "name",      "first_login", "last_login",
      "logins",       "progress",    "complete_percent", "course_score", "result",  "pass_mark",
      "time_seconds", "time",        "end_date",    "notes",     "bookmark"};
  // The header order must match the cell indexes: path i at cell i-1, objects from object_base,
  // scores from score_base.
  for (int i = 1; i <= columns.paths; ++i) header.push_back(record_key::LessonPath(i));
  for (const auto& [n, index] : columns.objects) {
    header.push_back(record_key::LearningObject(n.first, n.second));
  }
  for (const auto& [n, index] : columns.scores) {
    header.push_back(record_key::ObjectScore(n.first, n.second));
  }
  Row(out, header);

  std::string line;
  std::vector<std::string_view> cells;  // the status and score columns of one row
  // Cells hold views into these strings, so the strings must not move while the row is built; see
  // the reserve below.
  std::vector<std::string> numbers;     // texts the score cells point into
  for (const CourseReport& course : report.courses) {
    const CourseStructure& s = course.structure;
    // Each object's column, looked up once per course rather than per learner.
    std::vector<std::size_t> object_column(static_cast<std::size_t>(s.total_objects));
    // Entries for objects that have no score column stay 0.
    std::vector<std::size_t> score_column(static_cast<std::size_t>(s.total_objects));
    for (int o = 0; o < s.total_objects; ++o) {
      const Numbers n = ObjectNumbers(s, o);
      // at() always finds the key, because ColumnsOf inserted every object of every course.
      object_column[static_cast<std::size_t>(o)] = static_cast<std::size_t>(columns.objects.at(n));
      auto score = columns.scores.find(n);
      if (score != columns.scores.end()) {
        score_column[static_cast<std::size_t>(o)] = static_cast<std::size_t>(score->second);
      }
    }
    const std::string pass_mark = std::to_string(s.pass_mark);
    const std::size_t object_base = static_cast<std::size_t>(columns.paths);
    // Example: with 3 path columns and 10 object columns, object cells are 3..12 and score cells
    // start at 13.
    const std::size_t score_base = object_base + columns.objects.size();
    for (const LearnerReport& l : course.learners) {
      line.clear();
      Field(line, course.code, true);
      Field(line, l.id);
      Field(line, l.anonymous ? "yes" : "no");
      Field(line, l.name);
      Field(line, DateShown(l.first_login));
      Field(line, DateShown(l.last_login));
      Field(line, l.logins);
      Field(line, ProgressText(l.progress));
      Field(line, PercentText(l.complete_share));
      Field(line, ScoreText(l.course_score));
      Field(line, ResultText(l.result));
      Field(line, pass_mark);
      Field(line, SecondsText(l.time_seconds));
      Field(line, DurationText(l.time_seconds));
      Field(line, DateShown(l.end_date));
      Field(line, l.notes ? "yes" : "no");
      Field(line, l.bookmark ? "yes" : "no");

      // Every cell is reset to an empty view, so the columns of other courses stay blank in this
      // row.
      cells.assign(score_base + columns.scores.size(), std::string_view());
      numbers.clear();
      // Reserving room for one text per score and per odd value keeps push_back from reallocating,
      // since reallocation could leave earlier views in cells dangling.
      numbers.reserve(l.object_scores.size() + l.odd_values.size());
      // Ordinary statuses map to StatusText's text. An odd status stores its shown text in numbers
      // and returns a view into it.
      const auto status = [&](const std::string& key, char c) -> std::string_view {
        if (c != kOddStatus) return StatusText(c);
        numbers.push_back(StatusShown(l, key, c));
        return numbers.back();
      };
      for (std::size_t i = 0; i < l.path_status.size(); ++i) {
        // path_status[i] belongs to lesson path i+1.
        cells[i] = status(record_key::LessonPath(static_cast<long>(i) + 1), l.path_status[i]);
      }
      for (int o = 0; o < s.total_objects; ++o) {
        const char c = l.object_status[static_cast<std::size_t>(o)];
        cells[object_base + object_column[static_cast<std::size_t>(o)]] =
            c == kOddStatus ? status(ObjectKey(s, o), c) : std::string_view(StatusText(c));
      }
      for (const auto& [o, score] : l.object_scores) {
        numbers.push_back(std::to_string(score));
        cells[score_base + score_column[static_cast<std::size_t>(o)]] = numbers.back();
      }
      // After the 17 fixed fields, all path, object and score cells follow in header order.
      for (std::string_view cell : cells) Field(line, cell);
      line += "\r\n";
      out << line;
    }
  }
}

}  // namespace mirvane::report
