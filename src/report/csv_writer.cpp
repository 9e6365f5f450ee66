#include <algorithm>
#include <map>
#include <vector>
#include <ostream>

#include "report/report_text.h"
#include "report/report_writers.h"

namespace mirvane::report {

namespace {

using Numbers = std::pair<int, int>;

// The columns of every course's lesson paths, objects and scores, so that
// one file holds several courses: a course without a column leaves it empty.
struct Columns {
  int paths = 0;
  std::map<Numbers, int> objects;  // ordered by lesson path, then object
  std::map<Numbers, int> scores;
};

Columns ColumnsOf(const Report& report) {
  Columns c;
  for (const CourseReport& course : report.courses) {
    const CourseStructure& s = course.structure;
    c.paths = std::max(c.paths, static_cast<int>(s.objects_per_path.size()));
    for (int o = 0; o < s.total_objects; ++o) c.objects.emplace(ObjectNumbers(s, o), 0);
    for (int o : course.scored_objects) c.scores.emplace(ObjectNumbers(s, o), 0);
  }
  int n = 0;
  for (auto& [k, v] : c.objects) v = n++;
  n = 0;
  for (auto& [k, v] : c.scores) v = n++;
  return c;
}

void Row(std::ostream& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    out << CsvField(fields[i]);
  }
  out << "\r\n";
}

}  // namespace

void WriteCsv(const Report& report, std::ostream& out) {
  out << "\xEF\xBB\xBF";
  const Columns columns = ColumnsOf(report);
  std::vector<std::string> header = {
      "course",       "id",          "anonymous",   "name",      "first_login", "last_login",
      "logins",       "progress",    "complete_percent", "course_score", "result",  "pass_mark",
      "time_seconds", "time",        "end_date",    "notes",     "bookmark"};
  for (int i = 1; i <= columns.paths; ++i) header.push_back("l" + std::to_string(i));
  for (const auto& [n, index] : columns.objects) {
    header.push_back("o" + std::to_string(n.first) + "_" + std::to_string(n.second));
  }
  for (const auto& [n, index] : columns.scores) {
    header.push_back("score" + std::to_string(n.first) + "_" + std::to_string(n.second));
  }
  Row(out, header);

  std::vector<std::string> row;
  for (const CourseReport& course : report.courses) {
    const CourseStructure& s = course.structure;
    // Each object's column, looked up once per course rather than per learner.
    std::vector<std::size_t> object_column(static_cast<std::size_t>(s.total_objects));
    std::vector<std::size_t> score_column(static_cast<std::size_t>(s.total_objects));
    for (int o = 0; o < s.total_objects; ++o) {
      const Numbers n = ObjectNumbers(s, o);
      object_column[static_cast<std::size_t>(o)] = static_cast<std::size_t>(columns.objects.at(n));
      auto score = columns.scores.find(n);
      if (score != columns.scores.end()) {
        score_column[static_cast<std::size_t>(o)] = static_cast<std::size_t>(score->second);
      }
    }
    for (const LearnerReport& l : course.learners) {
      row = {course.code,
             l.id,
             l.anonymous ? "yes" : "no",
             l.name,
             DateShown(l.first_login),
             DateShown(l.last_login),
             l.logins,
             ProgressText(l.progress),
             PercentText(l.complete_share),
             ScoreText(l.course_score),
             ResultText(l.result),
             std::to_string(s.pass_mark),
             SecondsText(l.time_seconds),
             DurationText(l.time_seconds),
             DateShown(l.end_date),
             l.notes ? "yes" : "no",
             l.bookmark ? "yes" : "no"};
      const std::size_t base = row.size();
      row.resize(base + static_cast<std::size_t>(columns.paths) + columns.objects.size() +
                 columns.scores.size());
      for (std::size_t i = 0; i < l.path_status.size(); ++i) {
        row[base + i] = StatusShown(l, "l" + std::to_string(i + 1), l.path_status[i]);
      }
      const std::size_t object_base = base + static_cast<std::size_t>(columns.paths);
      for (int o = 0; o < s.total_objects; ++o) {
        const std::size_t at = object_base + object_column[static_cast<std::size_t>(o)];
        const char status = l.object_status[static_cast<std::size_t>(o)];
        row[at] = status == kOddStatus ? StatusShown(l, ObjectKey(s, o), status) : StatusText(status);
      }
      const std::size_t score_base = object_base + columns.objects.size();
      for (const auto& [o, score] : l.object_scores) {
        const std::size_t at = score_base + score_column[static_cast<std::size_t>(o)];
        row[at] = std::to_string(score);
      }
      Row(out, row);
    }
  }
}

}  // namespace mirvane::report
