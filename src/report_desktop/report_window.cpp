/*
 * Shows a Session in a Qt window and exports it. Fill lists the courses and problems and selects
 * the first course. The selection signal runs ShowCourse, which fills the learner table, the issue
 * list and the charts and then selects the first learner; that selection runs ShowLearner for the
 * detail pane. Reload swaps session_ for what reload_ returns and runs Fill again. The exports run
 * the command line's writers into memory: Save writes CSV and HTML, and PDF prints the HTML page
 * through a web page that is never shown.
 */
#include "report_desktop/report_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <sstream>

#include "report/report_text.h"
#include "report/report_writers.h"

namespace mirvane::report {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A cell that sorts by `sort` and shows `text`.
class Cell : public QTableWidgetItem {
 public:
  Cell(const QString& text, QVariant sort) : QTableWidgetItem(text), sort_(std::move(sort)) {}
  // Two Cells with double keys compare as numbers, so "10" sorts after "9". Otherwise the keys
  // compare as lower-cased text, and items of other types use Qt's own order.
  bool operator<(const QTableWidgetItem& other) const override {
    const auto* o = dynamic_cast<const Cell*>(&other);
    if (o == nullptr) return QTableWidgetItem::operator<(other);
    if (sort_.typeId() == QMetaType::Double && o->sort_.typeId() == QMetaType::Double) {
      return sort_.toDouble() < o->sort_.toDouble();
    }
    return sort_.toString().toLower() < o->sort_.toString().toLower();
  }

 private:
  // The sort key, kept apart from the text shown: a double for numeric columns, the shown text for
  // text columns.
  QVariant sort_;
};

Cell* TextCell(const std::string& text) { return new Cell(Q(text), Q(text)); }
Cell* NumberCell(const std::string& text, std::optional<double> value) {
  // A missing value sorts as -1e300, below any real number, so empty cells come first in ascending
  // order.
  auto* c = new Cell(Q(text), QVariant(value.value_or(-1e300)));
  c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return c;
}

// Holds a learner's index in CourseReport::learners on the id cell; once the table is sorted, row
// numbers no longer match that index.
constexpr int kLearnerRole = Qt::UserRole + 1;

}  // namespace

ReportWindow::ReportWindow(Session session, std::function<Session()> reload, std::string made)
    : session_(std::move(session)), reload_(std::move(reload)), made_(std::move(made)) {
  setWindowTitle("Mirvane - learner progress report");
  resize(1240, 760);

  QToolBar* tools = addToolBar("Report");
  tools->setMovable(false);
  tools->addAction("Export CSV...", this, [this] {
    // A cancelled dialog returns an empty path, and then nothing is written.
    QString path = QFileDialog::getSaveFileName(this, "Export CSV", "learners.csv", "CSV (*.csv)");
    if (!path.isEmpty()) ExportCsv(path);
  });
  tools->addAction("Export HTML...", this, [this] {
    QString path = QFileDialog::getSaveFileName(this, "Export HTML", "learners.html", "HTML (*.html)");
    if (!path.isEmpty()) ExportHtml(path);
  });
  tools->addAction("Export PDF...", this, [this] {
    QString path = QFileDialog::getSaveFileName(this, "Export PDF", "learners.pdf", "PDF (*.pdf)");
    if (path.isEmpty()) return;
    // Printing finishes later. The callback warns only on failure; a success shows in the status
    // bar.
    ExportPdf(path, [this, path](bool ok) {
      if (!ok) QMessageBox::warning(this, "Mirvane report", "The PDF could not be written: " + path);
    });
  });
  tools->addAction("Reload", this, [this] {
    // Reload replaces the whole session and rebuilds every view, and the selection goes back to
    // the first course.
    session_ = reload_();
    Fill();
  });

  auto* left = new QWidget;
  auto* left_layout = new QVBoxLayout(left);
  left_layout->addWidget(new QLabel("<b>Courses</b>"));
  courses_ = new QListWidget;
  left_layout->addWidget(courses_, 2);
  left_layout->addWidget(new QLabel("<b>Issue reports</b> (double-click opens)"));
  issues_ = new QListWidget;
  left_layout->addWidget(issues_, 1);

  auto* learners_page = new QWidget;
  auto* learners_layout = new QVBoxLayout(learners_page);
  summary_ = new QLabel;
  summary_->setWordWrap(true);
  learners_layout->addWidget(summary_);
  auto* split = new QSplitter(Qt::Vertical);
  learners_ = new QTableWidget;
  learners_->setSelectionBehavior(QAbstractItemView::SelectRows);
  learners_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells are read-only; the table only shows the report.
  learners_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  learners_->verticalHeader()->setVisible(false);
  split->addWidget(learners_);
  detail_ = new QTextBrowser;
  split->addWidget(detail_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  learners_layout->addWidget(split);

  charts_ = new QWebEngineView;
  problems_ = new QListWidget;

  auto* tabs = new QTabWidget;
  tabs->addTab(learners_page, "Learners");
  tabs->addTab(charts_, "Charts");
  tabs->addTab(problems_, "Files not reported");

  auto* main_split = new QSplitter(Qt::Horizontal);
  main_split->addWidget(left);
  main_split->addWidget(tabs);
  main_split->setStretchFactor(1, 4);
  main_split->setSizes({220, 1000});
  setCentralWidget(main_split);

  // The signals are connected before Fill, so its choice of the first course already shows that
  // course and its first learner.
  connect(courses_, &QListWidget::currentRowChanged, this, [this](int row) { ShowCourse(row); });
  connect(learners_, &QTableWidget::itemSelectionChanged, this, [this] { ShowLearner(); });
  connect(issues_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenIssueReport(issues_->row(item)); });
  Fill();
}

int ReportWindow::course_count() const { return static_cast<int>(session_.report.courses.size()); }

void ReportWindow::SelectCourse(int index) { courses_->setCurrentRow(index); }

void ReportWindow::SelectLearner(int row) { learners_->selectRow(row); }

namespace {
QStringList Texts(const QListWidget* list) {
  QStringList texts;
  // Reads back the text each list shows, in row order.
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}
}  // namespace

QStringList ReportWindow::CourseNames() const { return Texts(courses_); }
QStringList ReportWindow::IssueReportNames() const { return Texts(issues_); }
QStringList ReportWindow::ProblemLines() const { return Texts(problems_); }
int ReportWindow::LearnerRows() const { return learners_->rowCount(); }
QString ReportWindow::LearnerCell(int row, int column) const {
  const QTableWidgetItem* item = learners_->item(row, column);
  // An empty cell, or one outside the table, gives an empty text.
  return item == nullptr ? QString() : item->text();
}
QString ReportWindow::DetailText() const { return detail_->toPlainText(); }

const CourseReport* ReportWindow::CurrentCourse() const {
  // No selected course (row -1), or a row past the report, gives null.
  const int row = courses_->currentRow();
  if (row < 0 || row >= course_count()) return nullptr;
  return &session_.report.courses[static_cast<std::size_t>(row)];
}

void ReportWindow::Fill() {
  courses_->clear();
  for (const CourseReport& c : session_.report.courses) {
    courses_->addItem(Q(c.code + "  (" + std::to_string(c.summary.learners) + " learners)"));
    courses_->item(courses_->count() - 1)->setToolTip(Q(c.folder));
  }
  problems_->clear();
  for (const Problem& p : session_.report.problems) problems_->addItem(Q(p.path + ": " + p.message));
  statusBar()->showMessage(
      Q(std::to_string(course_count()) + " course(s); " +
        (session_.report.problems.empty()
             ? std::string("every file read")
             : std::to_string(session_.report.problems.size()) +
                   " file(s) not reported (see the tab Files not reported)")));
  // Selecting row 0 fires currentRowChanged, which shows the first course.
  if (course_count() > 0) courses_->setCurrentRow(0);
}

void ReportWindow::ShowCourse(int index) {
  // Sorting is off while the rows are filled. A sorted table would move rows as items are set, and
  // later setItem calls would then land in the wrong row. Sorting is turned back on at the end.
  learners_->setSortingEnabled(false);
  learners_->clear();
  issues_->clear();
  detail_->clear();
  // An out-of-range index, such as -1 with nothing selected, leaves the views cleared.
  if (index < 0 || index >= course_count()) return;
  const CourseReport& c = session_.report.courses[static_cast<std::size_t>(index)];
  const CourseSummary& s = c.summary;
  summary_->setText(Q("<b>Course " + EscapeHtml(c.code) + "</b> &mdash; " +
                      std::to_string(s.learners) + " learners, " + std::to_string(s.begun) +
                      " begun, " + std::to_string(s.completed) + " completed, " +
                      std::to_string(s.passed) + " passed, " + std::to_string(s.failed) +
                      " failed; average score " +
                      (s.scored ? QString::number(s.average_score, 'f', 1).toStdString() : std::string("-")) +
                      "; pass mark " + std::to_string(c.structure.pass_mark) + "<br><small>" +
                      EscapeHtml(c.folder) + "</small>"));
  const QStringList headers = {"id", "name", "first login", "last login", "logins", "progress",
                               "complete %", "score", "result", "time", "end date", "notes",
                               "bookmark"};
  learners_->setColumnCount(static_cast<int>(headers.size()));
  learners_->setHorizontalHeaderLabels(headers);
  learners_->setRowCount(static_cast<int>(c.learners.size()));
  int row = 0;
  for (const LearnerReport& l : c.learners) {
    auto* id = TextCell(l.id + (l.anonymous ? " (anonymous)" : ""));
    // The original index goes on the id cell so that ShowLearner finds the right learner after the
    // user sorts the table.
    id->setData(kLearnerRole, row);
    learners_->setItem(row, 0, id);
    learners_->setItem(row, 1, TextCell(l.name));
    learners_->setItem(row, 2, TextCell(DateShown(l.first_login)));
    learners_->setItem(row, 3, TextCell(DateShown(l.last_login)));
    bool numeric = false;
    // Logins are stored as text; a value that does not read as a number sorts as missing.
    const double logins = QString::fromStdString(l.logins).toDouble(&numeric);
    learners_->setItem(row, 4, NumberCell(l.logins, numeric ? std::optional<double>(logins) : std::nullopt));
    learners_->setItem(row, 5, TextCell(ProgressText(l.progress)));
    learners_->setItem(row, 6, NumberCell(PercentText(l.complete_share), l.complete_share));
    learners_->setItem(row, 7, NumberCell(ScoreText(l.course_score),
                                          l.course_score ? std::optional<double>(*l.course_score) : std::nullopt));
    auto* result = TextCell(ResultText(l.result));
    if (l.result == Result::Passed) result->setForeground(QColor(0x17, 0x6b, 0x1a));
    if (l.result == Result::Failed) result->setForeground(QColor(0xa4, 0x16, 0x1a));
    learners_->setItem(row, 8, result);
    learners_->setItem(row, 9, NumberCell(DurationText(l.time_seconds), l.time_seconds));
    learners_->setItem(row, 10, TextCell(DateShown(l.end_date)));
    learners_->setItem(row, 11, TextCell(l.notes ? "yes" : "no"));
    learners_->setItem(row, 12, TextCell(l.bookmark ? "yes" : "no"));
    // Each of the 13 columns has its item by now, so item(row, col) is not null here.
    if (l.anonymous) {
      for (int col = 0; col < learners_->columnCount(); ++col) {
        QFont f = learners_->item(row, col)->font();
        f.setItalic(true);
        learners_->item(row, col)->setFont(f);
      }
    }
    ++row;
  }
  learners_->setSortingEnabled(true);
  learners_->resizeColumnsToContents();

  for (const IssueReportFile& f : c.issue_reports) {
    issues_->addItem(Q(f.name + (f.html_path.empty() ? " (XML)" : "")));
  }
  const std::string charts =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{font-family:sans-serif;"
      "margin:12px}figure{margin:0 0 18px}figcaption{font-weight:bold;margin-bottom:4px}"
      "</style></head><body><figure><figcaption>Completion per learning object</figcaption>" +
      CompletionChartSvg(c) + "</figure><figure><figcaption>Course scores</figcaption>" +
      ScoreChartSvg(c) + "</figure></body></html>";
  charts_->setHtml(Q(charts));
  // Selecting the first row fires itemSelectionChanged, which fills the detail pane.
  if (!c.learners.empty()) learners_->selectRow(0);
}

void ReportWindow::ShowLearner() {
  const CourseReport* c = CurrentCourse();
  const QList<QTableWidgetItem*> selected = learners_->selectedItems();
  if (c == nullptr || selected.isEmpty()) return;
  // The selection is single-row: the first selected item gives the row, and that row's id cell
  // holds the learner's index.
  const int row = selected.first()->row();
  const QTableWidgetItem* id = learners_->item(row, 0);
  if (id == nullptr) return;
  const int index = id->data(kLearnerRole).toInt();
  // An index outside the current course's learners leaves the detail pane as it is.
  if (index < 0 || index >= static_cast<int>(c->learners.size())) return;
  const LearnerReport& l = c->learners[static_cast<std::size_t>(index)];
  // Ids, names, dates and logins are escaped before they enter the HTML.
  std::string html = "<h3>" + EscapeHtml(l.id) + (l.anonymous ? " (anonymous learner)" : "") +
                     (l.name.empty() ? "" : " &mdash; " + EscapeHtml(l.name)) + "</h3><p>";
  html += "First login: " + EscapeHtml(DateShown(l.first_login)) + "; last login: " +
          EscapeHtml(DateShown(l.last_login)) + "; logins: " + EscapeHtml(l.logins) + "<br>";
  html += "Progress: " + std::string(ProgressText(l.progress)) + ", " + PercentText(l.complete_share) +
          "% of the learning objects complete; course score: " +
          (l.course_score ? std::to_string(*l.course_score) : std::string("none")) +
          (l.result != Result::None ? std::string(" (") + ResultText(l.result) + ")" : "") + "<br>";
  html += "Time spent: " + (l.time_seconds ? DurationText(l.time_seconds) : std::string("-")) +
          "; end date: " + EscapeHtml(DateShown(l.end_date)) + "; notes: " + (l.notes ? "yes" : "no") +
          "</p>";
  html += LearnerDetailHtml(*c, l);
  detail_->setHtml(Q(html));
}

void ReportWindow::OpenIssueReport(int row) {
  const CourseReport* c = CurrentCourse();
  if (c == nullptr || row < 0 || row >= static_cast<int>(c->issue_reports.size())) return;
  const IssueReportFile& f = c->issue_reports[static_cast<std::size_t>(row)];
  // Opens the page for browsers when there is one, else the XML file, with the desktop's default
  // program.
  QDesktopServices::openUrl(QUrl::fromLocalFile(Q(f.html_path.empty() ? f.xml_path : f.html_path)));
}

bool ReportWindow::Save(const QString& path, const std::string& bytes) {
  QFile file(path);
  // Success needs the file opened and every byte written; the && stops at the first failure.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                static_cast<qint64>(bytes.size());
  file.close();
  // Checking the error after close also catches a failure while the last data are flushed.
  ok = ok && file.error() == QFileDevice::NoError;
  if (!ok) QMessageBox::warning(this, "Mirvane report", "Cannot write " + path);
  else statusBar()->showMessage("Written: " + path);
  return ok;
}

bool ReportWindow::ExportCsv(const QString& path) {
  std::ostringstream out;
  WriteCsv(session_.report, out);
  return Save(path, out.str());
}

// Builds the whole HTML report in memory, stamped with made_, the time given at construction. Both
// the HTML and the PDF exports use it.
std::string ReportWindow::HtmlText() const {
  std::ostringstream out;
  WriteHtml(session_.report, made_, out);
  return out.str();
}

bool ReportWindow::ExportHtml(const QString& path) { return Save(path, HtmlText()); }

void ReportWindow::ExportPdf(const QString& path, std::function<void(bool)> done) {
  // The page prints as the HTML report does in a browser, charts included.
  auto dir = std::make_shared<QTemporaryDir>();
  const QString html_path = dir->filePath("report.html");
  QFile file(html_path);
  const std::string html = HtmlText();
  // An invalid temporary folder or a short write reports failure at once, before any page exists.
  if (!dir->isValid() || !file.open(QIODevice::WriteOnly) ||
      file.write(html.data(), static_cast<qint64>(html.size())) != static_cast<qint64>(html.size())) {
    done(false);
    return;
  }
  file.close();
  // The page is a child of the window and is never shown; it only loads the file and prints it.
  auto* page = new QWebEnginePage(this);
  connect(page, &QWebEnginePage::loadFinished, this, [page, path, done](bool ok) {
    // A failed load ends the export here and reports failure.
    if (!ok) {
      page->deleteLater();
      done(false);
      return;
    }
    // printToPdf returns at once; success or failure arrives through pdfPrintingFinished.
    page->printToPdf(path);
  });
  connect(page, &QWebEnginePage::pdfPrintingFinished, this,
          [this, page, dir, done](const QString& file_path, bool ok) {
            // deleteLater, not delete, because the page is still emitting this signal.
            page->deleteLater();
            if (ok) statusBar()->showMessage("Written: " + file_path);
            done(ok);
          });
  page->load(QUrl::fromLocalFile(html_path));
}

}  // namespace mirvane::report
