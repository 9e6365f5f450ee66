// Reports on data folders that the player itself wrote: the sample course
// run by the scenario runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless_platform.h"
#include "report/course_reading.h"
#include "report/report_text.h"
#include "scenario/scenario_runner.h"
#include "support/host_files.h"

namespace mirvane::report {
namespace {

class ReportFromPlayerTest : public ::testing::Test {
 protected:
  std::string folder;
  std::string course;
  std::string data;

  void SetUp() override {
    folder = test::NewTempFolder("mirvane-report-");
    course = folder + "/course";
    std::filesystem::copy(MIRVANE_SOURCE_DIR "/examples/course", course,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(folder + "/data");
    data = HeadlessPlatform::HostFolderText(folder + "/data");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  void Run(const std::string& settings, const std::string& scenario) {
    std::ofstream(course + "/mirvane.ini", std::ios::app | std::ios::binary)
        << "\r\ndatapath=" << data << "\r\n" << settings;
    std::istringstream in(scenario);
    std::ostringstream out;
    ASSERT_EQ(RunScenario(course, in, out), 0) << out.str();
  }

  Report Read() {
    HeadlessPlatform host("C:\\Course\\", true, false);
    ReadOptions options;
    options.date_formats = {RegionalFormat{}};
    return ReadReport(host.platform(), {data + "SAMPLE.coursedata/"}, options);
  }
};

TEST_F(ReportFromPlayerTest, TheSampleCourseWalkedThrough) {
  std::ifstream file(MIRVANE_SOURCE_DIR "/examples/scenarios/sample-course.txt");
  std::string scenario((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Run("", scenario);
  const Report r = Read();
  ASSERT_EQ(r.courses.size(), 1u);
  EXPECT_TRUE(r.problems.empty());
  const CourseReport& c = r.courses[0];
  EXPECT_EQ(c.code, "SAMPLE");
  EXPECT_EQ(c.structure.objects_per_path, (std::vector<int>{2, 2}));
  EXPECT_EQ(c.structure.pass_mark, 70);
  ASSERT_EQ(c.learners.size(), 1u);
  const LearnerReport& ana = c.learners[0];
  EXPECT_EQ(ana.id, "ana");  // the login screen stores the id in lower case
  EXPECT_FALSE(ana.anonymous);
  EXPECT_EQ(ana.path_status, "12");
  EXPECT_EQ(ana.object_status, "2022");
  EXPECT_EQ(ana.object_scores, (std::vector<std::pair<int, int>>{{2, 100}}));
  EXPECT_EQ(ana.course_score, 100);
  EXPECT_EQ(ana.result, Result::Passed);
  EXPECT_EQ(ana.progress, Progress::Begun);
  EXPECT_EQ(PercentText(ana.complete_share), "75.0");
  EXPECT_TRUE(ana.notes);
  EXPECT_TRUE(ana.bookmark);
  EXPECT_EQ(ana.lesson_location, "l2/o2/p3.htm");
  EXPECT_EQ(DateShown(ana.first_login), "2026-12-11 09:30:15");
  EXPECT_EQ(DateShown(ana.end_date), "2026-12-11 09:30:15");
  EXPECT_EQ(SecondsText(ana.time_seconds), "0");  // the course was closed: the time is stored
  EXPECT_EQ(c.summary.object_complete, (std::vector<int>{1, 0, 1, 1}));
}

// Without a login the learner is the anonymous one, whose record is left
// when the run ends without the course's close; a failed test and a learner
// who never began beside it.
TEST_F(ReportFromPlayerTest, TheAnonymousLearnerAndAFailedTest) {
  Run("showlogin=false\r\n",
      "navigate frmMain.wbContent javascript:openlobject(2,1)\n"
      "navigate frmMain.wbContent javascript:lpoint_begin('2');\n"
      "navigate frmMain.wbContent javascript:setscore(55);\n"
      "wait 90\n");
  const Report r = Read();
  ASSERT_EQ(r.courses.size(), 1u);
  ASSERT_EQ(r.courses[0].learners.size(), 1u);
  const LearnerReport& a = r.courses[0].learners[0];
  EXPECT_TRUE(a.anonymous);
  EXPECT_EQ(a.path_status, "01");
  EXPECT_EQ(a.course_score, 55);
  EXPECT_EQ(a.result, Result::Failed);
  EXPECT_FALSE(a.time_seconds.has_value());  // no close: no time stored
}

}  // namespace
}  // namespace mirvane::report
