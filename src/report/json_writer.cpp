/*
 * Writes a report as one JSON document, streamed as text: the courses with their structure,
 * summary, per-object counts, issue report files and learners, then the problems. Learner writes
 * one learner object. Date, Number and the inline null branches turn absent values into null, and
 * data text goes through JsonString, except object keys and plain status words, which are put
 * together directly in a buffer reused within each learner. Commas come from index tests or first
 * flags, so an empty list comes out as [] or {}.
 */
#include <ostream>

#include "formats/record_keys.h"
#include "platform/numbers.h"
#include "report/date_reading.h"
#include "report/report_text.h"
#include "report/report_writers.h"

namespace mirvane::report {

namespace {

// An empty text gives null. Otherwise the output is the original text plus its ISO form, or null
// for a text that was not read as a date.
std::string Date(const DateValue& d) {
  if (d.text.empty()) return "null";
  return "{\"text\":" + JsonString(d.text) +
         ",\"iso\":" + (d.when ? JsonString(IsoText(*d.when)) : std::string("null")) + "}";
}

std::string Number(std::optional<long> v) { return v ? std::to_string(*v) : "null"; }

std::string Bool(bool b) { return b ? "true" : "false"; }

// The key order of each learner object is fixed here; the lesson_paths, objects and scores maps
// follow the fixed fields.
void Learner(const CourseReport& course, const LearnerReport& l, std::ostream& out) {
  const CourseStructure& s = course.structure;
  out << "{\"id\":" << JsonString(l.id) << ",\"anonymous\":" << Bool(l.anonymous)
      << ",\"name\":" << JsonString(l.name) << ",\"first_login\":" << Date(l.first_login)
      << ",\"last_login\":" << Date(l.last_login) << ",\"logins\":" << JsonString(l.logins)
      << ",\"progress\":" << JsonString(ProgressText(l.progress))
      << ",\"complete_objects\":" << l.complete_objects
      << ",\"complete_percent\":" << PercentText(l.complete_share)
      << ",\"course_score\":" << Number(l.course_score)
      << ",\"result\":" << (l.result == Result::None ? "null" : JsonString(ResultText(l.result)))
      << ",\"time_seconds\":" << (l.time_seconds ? SecondsText(l.time_seconds) : "null")
      << ",\"end_date\":" << Date(l.end_date) << ",\"notes\":" << Bool(l.notes)
      << ",\"bookmark\":" << Bool(l.bookmark)
      << ",\"lesson_location\":" << JsonString(l.lesson_location) << ",\"lesson_paths\":{";
  for (std::size_t i = 0; i < l.path_status.size(); ++i) {
    const std::string key = record_key::LessonPath(static_cast<long>(i) + 1);
    out << (i ? "," : "") << JsonString(key) << ":"
        << JsonString(StatusShown(l, key, l.path_status[i]));
  }
  out << "},\"objects\":{";
  // Thousands of learners of hundreds of objects: the object's key (digits
  // and "_" only) and the status words need no escaping.
  std::string objects;
  // About 20 bytes per object, so the buffer seldom grows while a learner's objects are appended.
  objects.reserve(static_cast<std::size_t>(s.total_objects) * 20);
  for (int o = 0; o < s.total_objects; ++o) {
    const char c = l.object_status[static_cast<std::size_t>(o)];
    const std::string key = ObjectKey(s, o);
    if (o) objects += ',';
    objects += '"';
    objects += key;
    objects += "\":";
    // An odd status shows text taken from the data, so it goes through JsonString; the ordinary
    // status words are written unescaped.
    if (c == kOddStatus) {
      objects += JsonString(StatusShown(l, key, c));
    } else {
      objects += '"';
      objects += StatusText(c);
      objects += '"';
    }
  }
  out << objects << "},\"scores\":{";
  objects.clear();
  bool first = true;
  // Scores are keyed by the same object keys as the objects map.
  for (const auto& [o, score] : l.object_scores) {
    if (!first) objects += ',';
    objects += '"';
    objects += ObjectKey(s, o);
    objects += "\":";
    objects += std::to_string(score);
    first = false;
  }
  out << objects;
  out << "}}";
}

}  // namespace

void WriteJson(const Report& report, std::ostream& out) {
  out << "{\"courses\":[";
  bool first_course = true;
  for (const CourseReport& course : report.courses) {
    const CourseStructure& s = course.structure;
    const CourseSummary& sum = course.summary;
    out << (first_course ? "" : ",") << "\n{\"code\":" << JsonString(course.code)
        << ",\"folder\":" << JsonString(course.folder) << ",\"pass_mark\":" << s.pass_mark
        << ",\"objects_per_lesson_path\":[";
    for (std::size_t i = 0; i < s.objects_per_path.size(); ++i) {
      out << (i ? "," : "") << s.objects_per_path[i];
    }
    out << "],\"summary\":{\"learners\":" << sum.learners << ",\"begun\":" << sum.begun
        << ",\"completed\":" << sum.completed << ",\"passed\":" << sum.passed
        << ",\"failed\":" << sum.failed << ",\"scored\":" << sum.scored << ",\"average_score\":"
        << (sum.scored ? DecimalText(sum.average_score) : "null") << ",\"score_distribution\":[";
    for (int b = 0; b < kScoreBands; ++b) out << (b ? "," : "") << sum.distribution[static_cast<std::size_t>(b)];
    out << "],\"objects\":[";
    for (int o = 0; o < s.total_objects; ++o) {
      out << (o ? "," : "") << "{\"object\":" << JsonString(ObjectKey(s, o))
          << ",\"complete\":" << sum.object_complete[static_cast<std::size_t>(o)]
          << ",\"begun\":" << sum.object_begun[static_cast<std::size_t>(o)]
          << ",\"test\":" << Bool(s.test_objects[static_cast<std::size_t>(o)]) << "}";
    }
    out << "]},\"issue_reports\":[";
    for (std::size_t i = 0; i < course.issue_reports.size(); ++i) {
      const IssueReportFile& f = course.issue_reports[i];
      out << (i ? "," : "") << "{\"name\":" << JsonString(f.name) << ",\"xml\":"
          << JsonString(f.xml_path)
          << ",\"html\":" << (f.html_path.empty() ? "null" : JsonString(f.html_path)) << "}";
    }
    out << "],\"learners\":[";
    bool first = true;
    for (const LearnerReport& l : course.learners) {
      // Each learner starts on its own line.
      out << (first ? "\n" : ",\n");
      Learner(course, l, out);
      first = false;
    }
    out << "]}";
    first_course = false;
  }
  // The problems list is always present, even when it is empty.
  out << "],\n\"problems\":[";
  for (std::size_t i = 0; i < report.problems.size(); ++i) {
    out << (i ? ",\n" : "\n") << "{\"path\":" << JsonString(report.problems[i].path)
        << ",\"message\":" << JsonString(report.problems[i].message) << "}";
  }
  out << "]}\n";
}

}  // namespace mirvane::report
