#include "report/course_reading.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/course_layout.h"
#include "report/report_text.h"
#include "report_fixture.h"

namespace mirvane::report {
namespace {

using test::ReportFolder;

const LearnerReport* Find(const Report& r, std::string_view id) {
  if (r.courses.empty()) return nullptr;
  for (const LearnerReport& l : r.courses[0].learners) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

bool HasProblem(const Report& r, std::string_view file_part, std::string_view message_part) {
  return std::any_of(r.problems.begin(), r.problems.end(), [&](const Problem& p) {
    return p.path.find(file_part) != std::string::npos &&
           p.message.find(message_part) != std::string::npos;
  });
}

// Learners at every stage, with scores in the forms the player stores and
// reads (a whole number; what it reads as its leading number made whole).
TEST(CourseReadingTest, EveryColumnForLearnersAtEveryStage) {
  ReportFolder f;
  f.Record("never", {{"exists", "1"}, {"pwd", "x"}, {"name", "Nadia Never"},
                     {"startdatetime", "12/11/2026 9:30:15 AM"}, {"accesscount", "1"}});
  f.Record("began", {{"exists", "1"}, {"l1", "1"}, {"o1_1", "1"}, {"bookmark_lpath", "0001"},
                     {"lesson_location", "l1/o1/p2.htm"}});
  f.Record("done", {{"exists", "1"}, {"l1", "2"}, {"l2", "2"}, {"o1_1", "2"}, {"o1_2", "2"},
                    {"o2_1", "2"}, {"time", "3725"}, {"notes", "mine"}});
  f.Record("passed", {{"exists", "1"}, {"l2", "1"}, {"o2_1", "2"}, {"score2_1", "85"},
                      {"rawscore", "85"}, {"status", "p"}, {"enddatetime", "12/12/2026 1:05:00 PM"}});
  f.Record("failed", {{"exists", "1"}, {"o2_1", "2"}, {"score2_1", "40"}, {"rawscore", "40"},
                      {"status", "f"}});
  // Stored by hand or by an older program: a fraction, a blank, no course score.
  f.Record("fraction", {{"exists", "1"}, {"score2_1", "69.5"}});
  f.Record("blank", {{"exists", "1"}, {"score2_1", " 98"}});
  // Every test scored 0: the player stores no score, only the status.
  f.Record("zero", {{"exists", "1"}, {"o2_1", "2"}, {"status", "f"}});
  f.Record("notanumber", {{"exists", "1"}, {"score2_1", "abc"}, {"rawscore", "0"}});
  f.Record(kAnonymousUser, {{"exists", "1"}, {"pwd", kAnonymousUser}, {"l1", "1"}});

  const Report r = f.Read();
  ASSERT_EQ(r.courses.size(), 1u);
  EXPECT_TRUE(r.problems.empty()) << r.problems[0].path << ": " << r.problems[0].message;

  struct Row {
    const char* id;
    Progress progress;
    const char* paths;
    const char* objects;
    std::optional<long> score;
    Result result;
    const char* percent;
  } rows[] = {
      {"never", Progress::NotBegun, "00", "000", std::nullopt, Result::None, "0.0"},
      {"began", Progress::Begun, "10", "100", std::nullopt, Result::None, "0.0"},
      {"done", Progress::Complete, "22", "222", std::nullopt, Result::None, "100.0"},
      {"passed", Progress::Begun, "01", "002", 85, Result::Passed, "33.3"},
      {"failed", Progress::Begun, "00", "002", 40, Result::Failed, "33.3"},
      {"fraction", Progress::Begun, "00", "000", 70, Result::Passed, "0.0"},  // 69.5 to even: 70
      {"blank", Progress::Begun, "00", "000", 100, Result::Passed, "0.0"},    // 98 counts as 100
      {"zero", Progress::Begun, "00", "002", std::nullopt, Result::Failed, "33.3"},
      {"notanumber", Progress::NotBegun, "00", "000", std::nullopt, Result::None, "0.0"},
      {kAnonymousUser, Progress::Begun, "10", "000", std::nullopt, Result::None, "0.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const LearnerReport* l = Find(r, row.id);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->progress, row.progress);
    EXPECT_EQ(l->path_status, row.paths);
    EXPECT_EQ(l->object_status, row.objects);
    EXPECT_EQ(l->course_score, row.score);
    EXPECT_EQ(l->result, row.result);
    EXPECT_EQ(PercentText(l->complete_share), row.percent);
    EXPECT_EQ(l->anonymous, std::string_view(row.id) == kAnonymousUser);
  }

  const LearnerReport& never = *Find(r, "never");
  EXPECT_EQ(never.name, "Nadia Never");
  EXPECT_EQ(never.logins, "1");
  EXPECT_EQ(DateShown(never.first_login), "2026-12-11 09:30:15");
  EXPECT_FALSE(never.bookmark);
  EXPECT_FALSE(never.notes);
  EXPECT_TRUE(Find(r, "began")->bookmark);
  EXPECT_EQ(Find(r, "began")->lesson_location, "l1/o1/p2.htm");
  EXPECT_TRUE(Find(r, "done")->notes);
  EXPECT_EQ(DurationText(Find(r, "done")->time_seconds), "1:02:05");
  EXPECT_EQ(DateShown(Find(r, "passed")->end_date), "2026-12-12 13:05:00");
  EXPECT_EQ(Find(r, "passed")->object_scores, (std::vector<std::pair<int, int>>{{2, 85}}));

  const CourseSummary& s = r.courses[0].summary;
  EXPECT_EQ(s.learners, 10);
  EXPECT_EQ(s.begun, 8);
  EXPECT_EQ(s.completed, 1);
  EXPECT_EQ(s.passed, 3);
  EXPECT_EQ(s.failed, 2);
  EXPECT_EQ(s.scored, 4);
  EXPECT_DOUBLE_EQ(s.average_score, (85 + 40 + 70 + 100) / 4.0);
  EXPECT_EQ(s.distribution[4], 1);
  EXPECT_EQ(s.distribution[7], 1);
  EXPECT_EQ(s.distribution[8], 1);
  EXPECT_EQ(s.distribution[9], 1);
  EXPECT_EQ(s.object_complete, (std::vector<int>{1, 1, 4}));
  EXPECT_EQ(s.object_begun, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(r.courses[0].scored_objects, std::vector<int>{2});
}

// Keys the player stores in another form (l13 as l_1_3, o1_13 as o_1_1_3)
// are read in that form; values are read as the player reads them.
TEST(CourseReadingTest, StoredKeyFormsAndValueRules) {
  ReportFolder f("coursecode=ABC\r\ntotallpaths=13\r\ntotallobjects1=13\r\n");
  f.Record("ana", {{"exists", "1"}, {"l13", "2"}, {"o1_13", "1"}, {"o1_1", "\t"},
                   {"o1_2", "7"}, {"score1_13", "50"}});
  const Report r = f.Read();
  const LearnerReport* l = Find(r, "ana");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->path_status.size(), 13u);
  EXPECT_EQ(l->path_status[12], kComplete);
  EXPECT_EQ(l->object_status.size(), 13u);
  EXPECT_EQ(l->object_status[12], kBegun);
  EXPECT_EQ(l->object_status[0], kComplete);  // a value beginning with a tab reads "2"
  EXPECT_EQ(l->object_status[1], kOddStatus);
  EXPECT_EQ(StatusShown(*l, "o1_2", l->object_status[1]), "7");
  EXPECT_EQ(l->object_scores, (std::vector<std::pair<int, int>>{{12, 50}}));
}

// The settings copy is read as the player reads its settings file.
TEST(CourseReadingTest, SettingsCopyMissingValuesAsThePlayerReadsThem) {
  struct Case {
    const char* settings;
    std::vector<int> objects;
    long pass_mark;
    const char* code;
  } cases[] = {
      {"totallpaths=2\r\ntotallobjects1=3\r\ntotallobjects2=2", {3, 2}, 70, "ABC"},
      {"totallpaths=1\r\ntotallobjects1=2\r\nmasteryscore=", {2}, 70, "ABC"},
      {"totallpaths=1\r\ntotallobjects1=2\r\nmasteryscore=85.5 points", {2}, 86, "ABC"},
      {"totallpaths=1\r\ntotallobjects1=2\r\nmasteryscore=abc", {2}, 0, "ABC"},
      {"coursecode=XYZ\r\ntotallpaths=2,masteryscore=60\r\ntotallobjects1=x\r\ntotallobjects2=1",
       {0, 1}, 60, "XYZ"},
      {"totallpaths=3\r\ntotallpaths=\r\ntotallobjects1=2", {}, 70, "ABC"},  // the last entry wins
      {"TotalLPaths=2\r\ntotallpaths =2\r\n", {}, 70, "ABC"},  // keys are exact
      {"totallpaths=-1\r\n", {}, 70, "ABC"},
      {"  totallpaths=1  \r\n\"totallobjects1=2\", ignored", {2}, 70, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ReportFolder f(c.settings);
    f.Record("ana", {{"exists", "1"}, {"o2_1", "2"}});
    const Report r = f.Read();
    ASSERT_EQ(r.courses.size(), 1u);
    EXPECT_EQ(r.courses[0].structure.objects_per_path, c.objects);
    EXPECT_EQ(r.courses[0].structure.pass_mark, c.pass_mark);
    EXPECT_EQ(r.courses[0].code, c.code);
    ASSERT_EQ(r.courses[0].learners.size(), 1u);
  }
}

// Each bad file gives one clear line and is skipped; the rest is reported.
TEST(CourseReadingTest, BadFilesAreReportedAndSkipped) {
  ReportFolder f;
  f.Record("good", {{"exists", "1"}, {"l1", "2"}});
  f.RecordFile("empty", "");
  f.RecordFile("garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0IHDR", 16));
  f.RecordFile("words", "hello world\r\nthis is no record\r\n");
  f.RecordFile("undecodable", "\r" + EncodeValue("exists") + "^99999999999%\r\n");
  f.Record("noaccount", {{"l1", "2"}});
#if !defined(_WIN32)  // names Windows cannot give a file
  f.Record("con", {{"exists", "1"}});  // a name the host of the courses reserves
  f.Record("a:b", {{"exists", "1"}});
#endif
  // Some values do not decode: the learner is reported, the values read empty.
  f.RecordFile("partly", "\r" + EncodeValue("exists") + "^49%\r" + EncodeValue("l1") +
                             "^-5%\r\n");

  const Report r = f.Read();
  ASSERT_EQ(r.courses.size(), 1u);
  std::vector<std::string> ids;
  for (const LearnerReport& l : r.courses[0].learners) ids.push_back(l.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"good", "partly"}));
  EXPECT_EQ(Find(r, "partly")->path_status, "00");

  EXPECT_TRUE(HasProblem(r, "empty.tracking", "empty record file"));
  EXPECT_TRUE(HasProblem(r, "garbage.tracking", "nothing in it decodes"));
  EXPECT_TRUE(HasProblem(r, "words.tracking", "nothing in it decodes"));
  EXPECT_TRUE(HasProblem(r, "undecodable.tracking", "no account"));
  EXPECT_TRUE(HasProblem(r, "noaccount.tracking", "no account"));
#if !defined(_WIN32)
  EXPECT_TRUE(HasProblem(r, "con.tracking", "not a valid file name"));
  EXPECT_TRUE(HasProblem(r, "a:b.tracking", "not a valid file name"));
  EXPECT_EQ(r.problems.size(), 8u);
#else
  EXPECT_EQ(r.problems.size(), 6u);
#endif
  EXPECT_TRUE(HasProblem(r, "partly.tracking", "1 value(s) do not decode"));
}

TEST(CourseReadingTest, FolderWithoutSettingsCopyIsReportedAndOthersGoOn) {
  ReportFolder f;
  f.Record("ana", {{"exists", "1"}});
  const std::string other = "C:\\e-Learning\\NOSET.coursedata\\";
  f.files().CreateFolder(other);
  f.files().CreateFolder(other + "tracking\\");
  f.files().WriteFile(other + "tracking\\bob.tracking", test::RecordBytes({{"exists", "1"}}));
  ReadOptions options;
  const Report r = ReadReport(f.host.platform(), {other, test::kReportCourse}, options);
  ASSERT_EQ(r.courses.size(), 1u);
  EXPECT_EQ(r.courses[0].code, "ABC");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].path.find("NOSET.coursedata"), std::string::npos);
  EXPECT_NE(r.problems[0].message.find("no settings copy"), std::string::npos);
}

// Dates are the texts the player wrote in the regional form of the machine
// that wrote them; a text that does not read as a date stays as it was.
TEST(CourseReadingTest, DatesReadInTheRegionalFormsTried) {
  RegionalFormat day_month;
  day_month.short_date = "dd/MM/yyyy";
  day_month.long_time = "HH:mm:ss";
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"15/10/2009 14:05:09", "2009-10-15 14:05:09"},  // this machine's form
      {"10/16/2009 2:05:09 PM", "2009-10-16 14:05:09"},  // the player's default form
      {"15/10/2009", "2009-10-15 00:00:00"},            // midnight: the date alone
      {"12/11/2026 10:00:00", "2026-11-12 10:00:00"},    // both could: the first form wins
      {"12/11/2026 12:00:00 AM", "2026-12-11 00:00:00"},  // only the second form fits
      {"30/02/2009 10:00:00", "30/02/2009 10:00:00"},   // no such day
      {"yesterday evening", "yesterday evening"},
      {"15/10/2009 25:00:00", "15/10/2009 25:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReportFolder f;
    f.Record("ana", {{"exists", "1"}, {"startdatetime", c.text}});
    const Report r = f.Read({day_month, RegionalFormat{}});
    ASSERT_NE(Find(r, "ana"), nullptr);
    EXPECT_EQ(DateShown(Find(r, "ana")->first_login), c.shown);
    EXPECT_EQ(Find(r, "ana")->first_login.text, c.text);
  }
}

}  // namespace
}  // namespace mirvane::report
