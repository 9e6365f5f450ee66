// The report viewer's window: the courses found, the learners' table, a
// learner's detail, the charts, the course's issue reports, and export to
// CSV, HTML and PDF. It shows what the report core read; it writes only the
// files the administrator exports.
#pragma once

#include <QMainWindow>
#include <functional>

#include "report/report_command.h"

class QListWidget;
class QTableWidget;
class QTextBrowser;
class QWebEngineView;
class QLabel;

namespace mirvane::report {

class ReportWindow : public QMainWindow {
 public:
  // `reload` reads the data folders again.
  ReportWindow(Session session, std::function<Session()> reload, std::string made);

  // Exports without asking for a file name (the tests use these).
  bool ExportCsv(const QString& path);
  bool ExportHtml(const QString& path);
  // Asynchronous: `done` gets whether the PDF was written.
  void ExportPdf(const QString& path, std::function<void(bool)> done);

  int course_count() const;
  void SelectCourse(int index);
  void SelectLearner(int row);
  // What the window shows, for the tests.
  QStringList CourseNames() const;
  QStringList IssueReportNames() const;
  int LearnerRows() const;
  QString LearnerCell(int row, int column) const;
  QString DetailText() const;
  QStringList ProblemLines() const;

 private:
  void Fill();
  void ShowCourse(int index);
  void ShowLearner();
  void OpenIssueReport(int row);
  const CourseReport* CurrentCourse() const;
  bool Save(const QString& path, const std::string& bytes);
  std::string HtmlText() const;

  Session session_;
  std::function<Session()> reload_;
  std::string made_;
  QListWidget* courses_ = nullptr;
  QListWidget* issues_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableWidget* learners_ = nullptr;
  QTextBrowser* detail_ = nullptr;
  QWebEngineView* charts_ = nullptr;
  QListWidget* problems_ = nullptr;
};

}  // namespace mirvane::report
