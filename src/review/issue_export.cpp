#include "review/issue_export.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "formats/item_reader.h"
#include "platform/codepage.h"
#include "platform/escaping.h"
#include "platform/text.h"
#include "review/file_name_text.h"
#include "session/settings.h"
#include "session/text_keys.h"
#include "session/text_table.h"

namespace mirvane {

namespace {

constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kStyleSheetLines[] = {
    R"(<?xml version="1.0" encoding="Windows-1252" ?>)",
    R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)",
    R"(<xsl:template match="/">)",
    R"(<html>)",
    R"(<body bgcolor="ffffff">)",
    R"(<font face="Arial" size="4"><xsl:value-of select="/ISSUES/@courseid"/></font>)",
    R"(<br/>)",
    R"(<font face="Arial" size="2"><b>[USUARIO]:  </b>)"
    R"(<xsl:value-of select="/ISSUES/ISSUE/@userid"/></font>)",
    R"(<br/><br/>)",
    R"(<table border="1" width="100%" cellpadding="2">)",
    R"(<xsl:for-each select="ISSUES/ISSUE">)",
    R"(<tr>)",
    R"(<td width="100"><font face="Arial" size="2"><B>l<xsl:value-of select="@lpath"/>)"
    R"(_o<xsl:value-of select="@lobjectid"/>_p<xsl:value-of select="@lpointid"/></B></font></td>)",
    R"(<td><pre><font face="Arial" size="2"><xsl:value-of select="USERDESCRIPTION"/>)"
    R"(</font></pre></td>)",
    R"(</tr>)",
    R"(</xsl:for-each>)",
    R"(</table>)",
    R"(</body>)",
    R"(</html>)",
    R"(</xsl:template>)",
    R"(</xsl:stylesheet>)",
};

std::string IssuesFolder(const App& app) { return app.DataFolder + "issues\\"; }
std::string StyleSheetPath(const App& app) { return IssuesFolder(app) + "issues.xsl"; }
std::string CommentFolder(const App& app) { return app.DataFolder + "rawdata\\"; }

FileStatus WriteStyleSheet(App& app) {
  std::string text;
  for (std::string_view line : kStyleSheetLines) {
    text += line;
    text += kCrLf;
  }
  return app.platform.files.WriteFile(StyleSheetPath(app), text);
}

// Attribute values are delimited by double quotes, so a quote in a value
// (a user id is whatever the learner typed) must not end it early.
std::string EscapeXmlAttribute(std::string_view value) {
  return Replace(EscapeXmlText(value), "\"", "&quot;");
}

// Characters XML 1.0 cannot hold at all, not even as a reference.
bool IsXmlChar(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The report text in the form its declaration promises: every character that
// Windows-1252 lacks becomes a numeric character reference, so no typed
// character is lost or turned into "?". The C1 controls, among them the five
// bytes the code page leaves undefined, are references too: an XML reader's
// Windows-1252 decoder need not accept those bytes. A character XML cannot
// hold becomes the replacement character, so the report stays readable.
std::string ToWindows1252Xml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = NextChar(text, pos);
    const std::string_view character = text.substr(start, pos - start);
    if (!IsXmlChar(c)) {
      out += "&#65533;";
    } else if (c < 0x80 || (c >= 0xA0 && FitsAnsi(character))) {
      out += character;
    } else {
      out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
  }
  return EncodeAnsi(out);
}

struct CommentFileName {
  std::string user_id, lesson_path, learning_object, learning_point;
};

// One comment as the HTML page and the CSV file show it.
struct Issue {
  CommentFileName screen;
  std::string text;  // the comment's lines joined by CR LF, commas restored
};

// "<user id>_<lesson path>-<object>-<point>.raw". The split is at the last
// "_": user ids may hold underscores (the anonymous learner's does), the
// numbers never do.
std::optional<CommentFileName> SplitCommentFileName(std::string_view name) {
  const std::size_t u = name.rfind('_');
  if (u == std::string_view::npos) return std::nullopt;
  const std::size_t h1 = name.find('-', u + 1);
  if (h1 == std::string_view::npos) return std::nullopt;
  const std::size_t h2 = name.find('-', h1 + 1);
  if (h2 == std::string_view::npos) return std::nullopt;
  const std::size_t d = name.find('.', h2 + 1);
  if (d == std::string_view::npos) return std::nullopt;
  return CommentFileName{std::string(name.substr(0, u)),
                         std::string(name.substr(u + 1, h1 - u - 1)),
                         std::string(name.substr(h1 + 1, h2 - h1 - 1)),
                         std::string(name.substr(h2 + 1, d - h2 - 1))};
}

// The comment as the review window stored it: its items (its lines, since the
// window protects commas as "\|") joined by CR LF, each escaped for XML, with
// the commas restored. A file of one empty line gives one empty item, hence an
// empty description.
std::string Description(std::string_view comment) {
  std::string description;
  ItemReader reader(comment);
  std::string_view item;
  bool first = true;
  while (reader.Next(item)) {
    if (!first) description += kCrLf;
    description += EscapeXmlText(item);
    first = false;
  }
  return Replace(description, "\\|", ",");
}

// The comment as its reviewer typed it (for the page and the CSV file).
std::string CommentText(std::string_view comment) {
  std::string text;
  ItemReader reader(comment);
  std::string_view item;
  bool first = true;
  while (reader.Next(item)) {
    if (!first) text += kCrLf;
    text += item;
    first = false;
  }
  return Replace(text, "\\|", ",");
}

std::string IssueLines(const CommentFileName& name, std::string_view comment) {
  std::string lines = "  <ISSUE";
  lines += " lpath=\"" + EscapeXmlAttribute(name.lesson_path) + "\"";
  lines += " lobjectid=\"" + EscapeXmlAttribute(name.learning_object) + "\"";
  lines += " lpointid=\"" + EscapeXmlAttribute(name.learning_point) + "\"";
  lines += " userid=\"rev\\" + EscapeXmlAttribute(name.user_id) + "\">";
  lines += kCrLf;
  lines += "    <USERDESCRIPTION>" + Description(comment) + "</USERDESCRIPTION>";
  lines += kCrLf;
  lines += "  </ISSUE>";
  lines += kCrLf;
  return lines;
}

// Lesson path, object and point as numbers where they are, so that screen 10
// sorts after screen 9; other texts after every number.
std::tuple<long, long, long, std::string> ScreenOrder(const CommentFileName& n) {
  const auto number = [](const std::string& t) {
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 9) {
      return 999999999L;
    }
    return std::stol(t);
  };
  return {number(n.lesson_path), number(n.learning_object), number(n.learning_point),
          n.lesson_path + "_" + n.learning_object + "_" + n.learning_point};
}

std::string ScreenName(const CommentFileName& n) {
  return "l" + n.lesson_path + "_o" + n.learning_object + "_p" + n.learning_point;
}

// The note the review window adds to a comment when the reviewer edited the
// screen, in each of the program's languages.
std::vector<std::string> EditNotes(App& app) {
  std::vector<std::string> notes;
  const std::string language = app.Language;
  for (const char* l : {"es", "en", "fr", "pt"}) {
    app.Language = l;
    try {
      notes.push_back(GetText(app, text_key::kMediaModified));
    } catch (const SettingsFileError&) {
    }
  }
  app.Language = language;
  return notes;
}

constexpr std::string_view kIssuePageStyle = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:1.5em;color:#222}
h1{font-size:1.5em;margin:0}h2{font-size:1.15em;margin:1.4em 0 .4em;border-bottom:2px solid #2a6f97}
.meta{color:#555;font-size:.9em}
.issue{border:1px solid #bbb;border-radius:4px;padding:.5em .8em;margin:.5em 0;page-break-inside:avoid}
.reviewer{font-weight:bold;color:#2a6f97}
.text{white-space:pre-wrap;margin:.3em 0 0;font-family:inherit}
.edit{background:#fff3cd;border-left:4px solid #e0a800;padding:.2em .5em;margin-top:.4em}
@media print{body{margin:0}a{color:inherit}}
)";

std::string IssuePage(App& app, std::vector<Issue> issues, const std::string& made) {
  std::stable_sort(issues.begin(), issues.end(), [](const Issue& a, const Issue& b) {
    return ScreenOrder(a.screen) < ScreenOrder(b.screen);
  });
  const std::vector<std::string> notes = EditNotes(app);
  FileSystem& files = app.platform.files;
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Issues of " +
                     EscapeHtml(app.CourseCode) + "</title><style>" + std::string(kIssuePageStyle) +
                     "</style></head><body>\n<h1>Issues of course " + EscapeHtml(app.CourseCode) +
                     "</h1>\n<p class=\"meta\">" + std::to_string(issues.size()) +
                     " comment(s), exported " + EscapeHtml(made) + "</p>\n";
  std::string screen;
  for (const Issue& issue : issues) {
    const std::string name = ScreenName(issue.screen);
    if (name != screen) {
      screen = name;
      html += "<h2>Screen " + EscapeHtml(name) + "</h2>\n";
    }
    html += "<div class=\"issue\"><span class=\"reviewer\">rev\\" + EscapeHtml(issue.screen.user_id) +
            "</span>";
    // The edit note is the comment's last line; it says the screen was edited.
    std::string text = issue.text;
    std::string note;
    for (const std::string& n : notes) {
      if (!n.empty() && EndsWith(text, n)) {
        note = n;
        text = text.substr(0, text.size() - n.size());
        while (EndsWith(text, "\r\n")) text.resize(text.size() - 2);
        break;
      }
    }
    html += "<pre class=\"text\">" + EscapeHtml(Replace(text, "\r\n", "\n")) + "</pre>";
    if (!note.empty()) {
      html += "<div class=\"edit\">" + EscapeHtml(note);
      const std::string edited = name + ".htm";
      if (files.FileExists(IssuesFolder(app) + edited)) {
        html += " <a href=\"" + EscapeHtml(edited) + "\">" + EscapeHtml(edited) + "</a>";
      }
      html += "</div>";
    }
    html += "</div>\n";
  }
  html += "</body></html>\n";
  return html;
}

// UTF-8 behind a byte-order mark, so that spreadsheets read accented names.
std::string IssueCsv(const std::vector<Issue>& issues) {
  std::string csv = "\xEF\xBB\xBFlpath,lobjectid,lpointid,userid,description\r\n";
  for (const Issue& i : issues) {
    csv += CsvField(i.screen.lesson_path) + "," + CsvField(i.screen.learning_object) + "," +
           CsvField(i.screen.learning_point) + "," + CsvField("rev\\" + i.screen.user_id) + "," +
           CsvField(i.text) + "\r\n";
  }
  return csv;
}

bool ReviewModeOn(App& app) {
  try {
    return LCase(ReadSetting(app, "review")) == "true";
  } catch (const SettingsFileError&) {
    // Without its settings the program cannot tell review mode; the comment
    // files stay for an export that can.
    return false;
  }
}

}  // namespace

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

void WriteIssueStyleSheet(App& app) { WriteStyleSheet(app); }

ExportResult ExportIssueReport(App& app) {
  ExportResult result;
  if (!ReviewModeOn(app)) return result;
  result.review = true;

  FileSystem& files = app.platform.files;
  const std::string issues = IssuesFolder(app);
  if (!files.FolderExists(issues)) files.CreateFolder(issues);
  // A style sheet the course authors adapted is kept. Without one the report
  // is still complete data, so a failure here does not stop the export.
  if (!files.FileExists(StyleSheetPath(app))) WriteStyleSheet(app);

  const std::string folder = CommentFolder(app);
  std::string issue_lines;
  std::vector<Issue> exported;
  std::vector<std::string> in_report;
  for (const std::string& name : files.ListFiles(folder, "*.raw")) {
    const std::optional<CommentFileName> parts = SplitCommentFileName(name);
    const FileRead read = parts ? files.ReadFile(folder + name) : FileRead{};
    const std::string comment =
        parts && read.status == FileStatus::Ok ? DecodeText(read.bytes, TextEncoding::Detect) : "";
    if (comment.empty()) {
      // Not a comment file of the review window, or nothing to report yet.
      result.kept.push_back(name);
      continue;
    }
    issue_lines += IssueLines(*parts, comment);
    exported.push_back({*parts, CommentText(comment)});
    in_report.push_back(name);
  }
  // Nothing is written without comments, so an earlier report of the same
  // second is never replaced by an empty one.
  if (in_report.empty()) return result;

  std::string report;
  report += R"(<?xml version="1.0" encoding="Windows-1252" ?>)";
  report += kCrLf;
  report += R"(<?xml-stylesheet type="text/xsl" href="issues.xsl"?>)";
  report += kCrLf;
  report += "<ISSUES courseid=\"" + EscapeXmlAttribute(app.CourseCode) + "\">";
  report += kCrLf;
  report += issue_lines;
  report += "</ISSUES>";
  report += kCrLf;

  Clock& clock = app.platform.clock;
  const std::string path =
      issues + ToFileNameText(DateTimeText(clock.Now(), clock.Regional())) + ".xml";
  result.report_status = files.WriteFile(path, ToWindows1252Xml(report));
  if (result.report_status != FileStatus::Ok) {
    // The comments exist only in their files: keep every one.
    result.kept.insert(result.kept.end(), in_report.begin(), in_report.end());
    return result;
  }
  result.report = path;
  result.comments = static_cast<int>(in_report.size());
  // Beside the XML report: a page that browsers show without a style sheet
  // transformation, and the issues for spreadsheets. The XML report is the
  // record; a failure to write these does not keep the comment files.
  const std::string base = path.substr(0, path.size() - 4);
  const std::string made = DateTimeText(clock.Now(), clock.Regional());
  result.html_status = files.WriteFile(base + ".html", IssuePage(app, exported, made));
  if (result.html_status == FileStatus::Ok) result.html = base + ".html";
  result.csv_status = files.WriteFile(base + ".csv", IssueCsv(exported));
  if (result.csv_status == FileStatus::Ok) result.csv = base + ".csv";
  for (const std::string& name : in_report) {
    // A file that stays is exported again next time: repeated, never lost.
    if (files.DeleteFile(folder + name) != FileStatus::Ok) result.kept.push_back(name);
  }
  return result;
}

void ExportIssues(App& app) { ExportIssueReport(app); }

}  // namespace mirvane
