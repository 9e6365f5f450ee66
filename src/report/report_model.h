// What the report tells about the courses of a data folder: one row per
// learner record and the course's figures. Plain values, filled by the
// reading (course_reading.h) and turned into CSV, HTML and JSON by the
// writers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/record_keys.h"
#include "platform/regional.h"

namespace mirvane::report {

// A status as the record stores it: '0' not begun (also when absent), '1'
// begun, '2' complete; any other stored value is kept as text in
// LearnerReport::odd_values and its character here is '?'.
inline constexpr char kNotBegun = record_status::kNotBegun[0];
inline constexpr char kBegun = record_status::kBegun[0];
inline constexpr char kComplete = record_status::kComplete[0];
inline constexpr char kOddStatus = '?';

// A date-time text as the player wrote it, and the moment it stands for when
// it reads as a date in one of the regional formats tried.
struct DateValue {
  std::string text;
  std::optional<LocalDateTime> when;
};

enum class Progress { NotBegun, Begun, Complete };
enum class Result { None, Passed, Failed };

struct LearnerReport {
  std::string id;          // the record file's name without ".tracking"
  bool anonymous = false;  // the record of the learner who runs without login
  std::string name;
  DateValue first_login;   // startdatetime
  DateValue last_login;    // lastdatetime
  std::string logins;      // accesscount as stored
  std::string path_status;    // one status character per lesson path
  std::string object_status;  // one per learning object, in course order
  std::vector<std::pair<std::string, std::string>> odd_values;  // key, stored text
  // Scores above 0 by object index in course order.
  std::vector<std::pair<int, int>> object_scores;
  std::optional<long> course_score;
  Result result = Result::None;
  std::optional<double> time_seconds;
  DateValue end_date;  // enddatetime
  bool notes = false;
  bool bookmark = false;
  std::string lesson_location;
  int complete_objects = 0;
  Progress progress = Progress::NotBegun;
  double complete_share = 0;  // complete learning objects, 0 to 1
};

struct CourseStructure {
  std::vector<int> objects_per_path;  // learning objects of lesson paths 1..n
  int total_objects = 0;
  // Objects that have a test screen: the ones whose scores count.
  std::vector<bool> test_objects;
  long pass_mark = 70;
  // Index of the first object of each lesson path in course order.
  std::vector<int> first_object;
  // "o<n>_<m>" of each object in course order.
  std::vector<std::string> object_keys;
};

// Lesson path and object numbers (from 1) of an object index.
std::pair<int, int> ObjectNumbers(const CourseStructure& s, int index);

// Score distribution: 0-9, 10-19, ..., 80-89, 90-100.
inline constexpr int kScoreBands = 10;

struct CourseSummary {
  int learners = 0;
  int begun = 0;      // began or completed
  int completed = 0;  // every learning object complete
  int passed = 0;
  int failed = 0;
  int scored = 0;     // learners with a course score
  double average_score = 0;  // over the learners with a course score
  std::array<int, kScoreBands> distribution{};
  std::vector<int> object_complete;  // learners per object
  std::vector<int> object_begun;     // learners who began (not completed) it
};

// An issue report in the course's issues folder: the XML file, and the page
// for browsers written beside it when there is one.
struct IssueReportFile {
  std::string name;       // base name
  std::string xml_path;   // host path
  std::string html_path;  // host path; empty when there is none
};

struct CourseReport {
  std::string code;
  std::string folder;  // the data folder, as given
  CourseStructure structure;
  std::vector<LearnerReport> learners;
  CourseSummary summary;
  std::vector<IssueReportFile> issue_reports;
  // Objects whose score some learner holds or that have a test screen.
  std::vector<int> scored_objects;
};

// A file or folder that could not be reported, and why.
struct Problem {
  std::string path;
  std::string message;
};

struct Report {
  std::vector<CourseReport> courses;
  std::vector<Problem> problems;
};

const char* ProgressText(Progress p);
const char* ResultText(Result r);
// "not begun", "begun", "complete", or "other" for '?'.
const char* StatusText(char status);

}  // namespace mirvane::report
