// The report viewer's window on a data folder written by hand: what it lists
// and shows, and its exports.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>

#include "report/report_fixture.h"
#include "report/report_writers.h"
#include "report_desktop/report_window.h"

namespace mirvane::report {
namespace {

// Each test gets a fresh folder filled by SetUp. Read parses it into a Session, and the window
// gets both one such Session and a lambda that calls Read again, so a reread sees the same
// hand-written data.
class ReportWindowTest : public ::testing::Test {
 protected:
  test::ReportFolder folder;
  Session Read() {
    Session session;
    session.folders = {test::kReportCourse};
    // With the one default regional format, ana's start time 12/11/2026 9:30:15 AM is expected
    // back as 2026-12-11 09:30:15, so that format reads the month first.
    session.options.date_formats = {RegionalFormat{}};
    session.report = ReadReport(folder.host.platform(), session.folders, session.options);
    return session;
  }
  void SetUp() override {
    // ana carries a name with markup, a score of 91 and a start time. bob has only o2_1 set, which
    // the table shows as begun. The record file named empty has no bytes and is expected as the
    // one problem line.
    folder.Record("ana", {{"exists", "1"}, {"name", "Ana <b>Ruiz</b>"}, {"l1", "2"}, {"o1_1", "2"},
                          {"o1_2", "2"}, {"score2_1", "91"}, {"rawscore", "91"},
                          {"startdatetime", "12/11/2026 9:30:15 AM"}});
    folder.Record("bob", {{"exists", "1"}, {"o2_1", "1"}});
    folder.RecordFile("empty", "");
    folder.files().CreateFolder(std::string(test::kReportCourse) + "issues\\");
    folder.files().WriteFile(std::string(test::kReportCourse) + "issues\\12-11-2026 9.30.15 AM.xml",
                             "<ISSUES/>");
  }
  // The file reads as empty text when it cannot be opened, so a missing export shows up as a
  // mismatch.
  static std::string File(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
};

TEST_F(ReportWindowTest, ListsTheCourseItsLearnersAndTheFilesNotReported) {
  ReportWindow window(Read(), [this] { return Read(); }, "2026-12-11 09:30:15");
  window.show();
  // The count is 2 because the empty record file is reported as a problem, not listed as a
  // learner.
  EXPECT_EQ(window.CourseNames(), QStringList{"ABC  (2 learners)"});
  EXPECT_EQ(window.IssueReportNames(), QStringList{"12-11-2026 9.30.15 AM (XML)"});
  ASSERT_EQ(window.LearnerRows(), 2);
  EXPECT_EQ(window.LearnerCell(0, 0), "ana");
  EXPECT_EQ(window.LearnerCell(0, 1), "Ana <b>Ruiz</b>");  // shown as typed, not as markup
  EXPECT_EQ(window.LearnerCell(0, 2), "2026-12-11 09:30:15");
  EXPECT_EQ(window.LearnerCell(0, 7), "91");
  EXPECT_EQ(window.LearnerCell(0, 8), "passed");
  EXPECT_EQ(window.LearnerCell(1, 5), "begun");
  window.SelectLearner(0);
  EXPECT_TRUE(window.DetailText().contains("ana — Ana <b>Ruiz</b>")) << window.DetailText().toStdString();
  EXPECT_TRUE(window.DetailText().contains("course score: 91 (passed)"));
  ASSERT_EQ(window.ProblemLines().size(), 1);
  EXPECT_TRUE(window.ProblemLines()[0].contains("empty.tracking: empty record file"));
}

TEST_F(ReportWindowTest, ExportsCsvHtmlAndPdf) {
  // The expected texts come from WriteCsv and WriteHtml on a separately read session, with the
  // time text the window was given, so the window's exports must match them byte for byte.
  const Session session = Read();
  ReportWindow window(Read(), [this] { return Read(); }, "2026-12-11 09:30:15");
  QTemporaryDir dir;
  ASSERT_TRUE(window.ExportCsv(dir.filePath("r.csv")));
  ASSERT_TRUE(window.ExportHtml(dir.filePath("r.html")));
  std::ostringstream csv, html;
  WriteCsv(session.report, csv);
  WriteHtml(session.report, "2026-12-11 09:30:15", html);
  EXPECT_EQ(File(dir.filePath("r.csv")), csv.str());
  EXPECT_EQ(File(dir.filePath("r.html")), html.str());

  bool finished = false, written = false;
  QEventLoop loop;
  // The callback reports the end of the PDF export and quits the loop. The single-shot timer quits
  // it after 60 seconds if the callback never comes.
  window.ExportPdf(dir.filePath("r.pdf"), [&](bool ok) {
    finished = true;
    written = ok;
    loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  // When the callback already ran inside ExportPdf, the loop is not entered, because a quit before
  // exec would not end it.
  if (!finished) loop.exec();
  ASSERT_TRUE(finished) << "the PDF export never ended";
  EXPECT_TRUE(written);
  QFile pdf(dir.filePath("r.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_GT(pdf.size(), 1000);
}

}  // namespace
}  // namespace mirvane::report

int main(int argc, char** argv) {
  // Chromium's sandbox cannot run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  // Qt needs this attribute set before the QApplication is constructed when web content is
  // rendered.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
