/*
 * Writes the plain text summary. For each course it prints one line of figures, then one line per
 * learner and one per issue report, in the order the report holds them.
 */
#include <cmath>
#include <ostream>

#include "platform/numbers.h"
#include "report/report_text.h"
#include "report/report_writers.h"

namespace mirvane::report {

void WriteText(const Report& report, std::ostream& out) {
  for (const CourseReport& course : report.courses) {
    const CourseSummary& sum = course.summary;
    // The average is rounded to one decimal: 72.46 becomes round(724.6)/10 = 72.5. It shows as "-"
    // when no learner has a course score.
    out << "course " << course.code << " (" << course.folder << ")\n"
        << "  learners " << sum.learners << ", begun " << sum.begun << ", completed "
        << sum.completed << ", passed " << sum.passed << ", failed " << sum.failed
        << ", average score " << (sum.scored ? DecimalText(std::round(sum.average_score * 10) / 10) : "-")
        << " (pass mark " << course.structure.pass_mark << ")\n";
    for (const LearnerReport& l : course.learners) {
      out << "  " << l.id << (l.anonymous ? " (anonymous)" : "") << ": "
          << ProgressText(l.progress) << ", " << PercentText(l.complete_share) << "% complete";
      if (l.course_score) out << ", score " << *l.course_score;
      if (l.result != Result::None) out << ", " << ResultText(l.result);
      out << "\n";
    }
    for (const IssueReportFile& f : course.issue_reports) {
      // An issue report's browser page is named when there is one, else its XML file.
      out << "  issue report " << f.name << ": " << (f.html_path.empty() ? f.xml_path : f.html_path)
          << "\n";
    }
  }
}

}  // namespace mirvane::report
