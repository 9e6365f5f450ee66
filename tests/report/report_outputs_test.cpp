/*
 * Tests the report writers and the report command on the fixture folder, which holds two learners:
 * zoe, whose name carries quotes, markup, a comma and a line break and whose first-login text
 * starts like a formula, and bob. Each test reads the report afresh. The CSV test parses its
 * output back. The HTML test checks escaping and that nothing is loaded from elsewhere, and the
 * JSON test checks the escaped strings. The command test runs several argument sets and checks
 * that the data folder is unchanged. The last test reads while a second thread keeps rewriting
 * bob's record.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "report/report_command.h"
#include "report/report_writers.h"
#include "report_fixture.h"
#include "session/learner_record.h"
#include "support/csv_reader.h"

namespace mirvane::report {
namespace {

using test::ReportFolder;

// Stored with a line feed, which the player reads as CR LF.
constexpr const char* kStoredName = "Zoë \"Zed\" <b>O'Brien</b>, & co\nline two ";
// The name every output must show: the stored name with its line feed read back as CR LF, and the
// trailing space kept.
constexpr const char* kAwkwardName = "Zoë \"Zed\" <b>O'Brien</b>, & co\r\nline two ";

struct Outputs : ::testing::Test {
  ReportFolder f;
  void SetUp() override {
    f.Record("zoe", {{"exists", "1"}, {"name", kStoredName}, {"l1", "2"}, {"o1_1", "2"},
                     {"o1_2", "2"}, {"score2_1", "88"}, {"rawscore", "88"},
                     {"startdatetime", "=1+2 not a date"}});
    f.Record("bob", {{"exists", "1"}, {"name", "Bob"}});
  }
  Report Read() { return f.Read(); }
};

TEST_F(Outputs, CsvHasAByteOrderMarkAndReadsBackToTheSameValues) {
  std::ostringstream out;
  WriteCsv(Read(), out);
  const std::string csv = out.str();
  // These three bytes are the UTF-8 byte order mark, and substr(3) drops them before parsing.
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
  const auto rows = test::ReadCsv(std::string_view(csv).substr(3));
  // One header row, then one row for each of the two learners.
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string>& header = rows[0];
  for (const auto& row : rows) ASSERT_EQ(row.size(), header.size());
  const auto column = [&](std::string_view name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  // The id is taken from the second column, so the test does not depend on the order of the two
  // learners.
  const std::vector<std::string>& zoe = rows[2][1] == "zoe" ? rows[2] : rows[1];
  EXPECT_EQ(zoe[column("course")], "ABC");
  EXPECT_EQ(zoe[column("name")], kAwkwardName);
  // The text does not read as a date, so it comes back exactly as stored.
  EXPECT_EQ(zoe[column("first_login")], "=1+2 not a date");
  EXPECT_EQ(zoe[column("course_score")], "88");
  EXPECT_EQ(zoe[column("result")], "passed");
  EXPECT_EQ(zoe[column("o1_2")], "complete");
  EXPECT_EQ(zoe[column("o2_1")], "not begun");
  EXPECT_EQ(zoe[column("score2_1")], "88");
  // The fixture settings give path 1 two objects and path 2 one. Zoe has both objects of path 1
  // complete, so 2 of 3 gives 66.7.
  EXPECT_EQ(zoe[column("complete_percent")], "66.7");
  EXPECT_EQ(column("score1_1"), header.size());  // no test screen and no score: no column
}

TEST_F(Outputs, HtmlEscapesEveryTextAndNeedsNothingFromANetwork) {
  std::ostringstream out;
  WriteHtml(Read(), "2026-12-11 09:30:15", out);
  const std::string html = out.str();
  // The double quote, angle brackets, apostrophe and ampersand all appear only in entity form.
  EXPECT_NE(html.find("Zoë &quot;Zed&quot; &lt;b&gt;O&#39;Brien&lt;/b&gt;, &amp; co"),
            std::string::npos);
  EXPECT_EQ(html.find("<b>O'Brien"), std::string::npos);
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("table.learners"), std::string::npos);  // the sorting script
  EXPECT_NE(html.find("@media print"), std::string::npos);
  // Nothing is fetched: no source or style sheet from elsewhere.
  for (const char* outside : {"src=", "<link", "http://", "https://", "@import"}) {
    const std::size_t at = html.find(outside);
    // The SVG namespace name is an identifier, not an address that loads.
    if (std::string_view(outside) == "http://") {
      std::string rest = html;
      std::size_t p = 0;
      while ((p = rest.find("http://", p)) != std::string::npos) {
        EXPECT_EQ(rest.compare(p, 26, "http://www.w3.org/2000/svg"), 0);
        ++p;
      }
      continue;
    }
    EXPECT_EQ(at, std::string::npos) << outside;
  }
}

TEST_F(Outputs, JsonEscapesControlCharactersAndQuotes) {
  std::ostringstream out;
  WriteJson(Read(), out);
  const std::string json = out.str();
  EXPECT_NE(json.find(R"("name":"Zoë \"Zed\" <b>O'Brien</b>, & co\r\nline two ")"),
            std::string::npos);
  // "iso" is null because the text is not a date.
  EXPECT_NE(json.find(R"("first_login":{"text":"=1+2 not a date","iso":null})"), std::string::npos);
  // Zoe has only a score for object 2_1, so it is the only entry.
  EXPECT_NE(json.find(R"("scores":{"o2_1":88})"), std::string::npos);
}

// A tree of files with their bytes, times and modes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  // Each entry maps a path to its permissions, write time and, for files, bytes, so any touch or
  // rewrite changes the map.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string state = std::to_string(static_cast<int>(entry.status().permissions())) + " " +
                        std::to_string(entry.last_write_time().time_since_epoch().count());
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      state += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    tree[entry.path().string()] = state;
  }
  return tree;
}

TEST_F(Outputs, CommandExitStatusAndTheDataFolderIsLeftByteForByte) {
  // The folders as the report program is given them: host paths, which the
  // headless platform takes as its own (on Windows written \\?\C:\...).
  const std::string folder = HeadlessPlatform::HostFolderText(f.host.HostPath(test::kReportCourse));
  const std::string parent = HeadlessPlatform::HostFolderText(f.host.HostPath(test::kReportDataPath));
  const std::string out_dir = f.host.root() + "/out";
  std::filesystem::create_directory(out_dir);
  // Taken before any case runs and compared after all of them, including the failing writes.
  const auto before = Snapshot(parent);

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;
  } cases[] = {
      {{folder, "--csv", out_dir + "/a.csv", "--html", out_dir + "/a.html", "--json",
        out_dir + "/a.json"},
       kExitOk, ""},
      {{parent, "--text"}, kExitOk, ""},  // a folder of data folders
      {{folder, "--csv", folder + "tracking/new.csv"}, kExitNoReport, "never writes"},
      {{folder, "--csv", out_dir + "/missing/a.csv"}, kExitNoReport, "cannot write"},
      {{out_dir}, kExitNoReport, "no course data folder"},
      {{folder, "--pdf", "x"}, kExitNoReport, "unknown option"},
      {{folder, "--csv"}, kExitNoReport, "needs a file name"},
      {{folder, "--csv", "-", "--json", "-"}, kExitNoReport, "only one output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::ostringstream out, err;
    EXPECT_EQ(RunReportCommand(f.host.platform(), ParseCommandLine(c.args), out, err), c.status);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    if (c.status == kExitOk) {
      EXPECT_EQ(err.str(), "");
    }
  }
  // Only the first case writes these three files.
  for (const char* name : {"/a.csv", "/a.html", "/a.json"}) {
    EXPECT_TRUE(std::filesystem::file_size(out_dir + name) > 0) << name;
  }
  EXPECT_EQ(Snapshot(parent), before);

  // A bad file: the report is still made, with exit status 1 and its line.
  f.RecordFile("empty", "");
  // With one bad record the report is still written to out, but the status is kExitProblems.
  std::ostringstream out, err;
  EXPECT_EQ(RunReportCommand(f.host.platform(), ParseCommandLine({folder, "--text"}), out, err),
            kExitProblems);
  EXPECT_NE(err.str().find("empty.tracking: empty record file"), std::string::npos);
  EXPECT_NE(out.str().find("zoe"), std::string::npos);
}

// The player replaces a record by renaming a new file over it: a report read
// at any moment sees the whole old record or the whole new one.
TEST_F(Outputs, ReadingWhileThePlayerWritesGivesTheOldOrTheNewRecord) {
  App player(f.host.platform());
  player.DataFolder = test::kReportCourse;
  player.CurrentUser = "bob";
  std::atomic<bool> stop = false;
  std::atomic<int> writes = 0;
  // Each write sets l1 and both objects of path 1 to the same value, alternating between 1 and 2.
  // The notes length varies so the file size changes between writes.
  std::thread writer([&] {
    for (int g = 0; !stop; ++g) {
      const char* v = g % 2 ? "1" : "2";
      // Statuses and scores of one write belong together.
      WriteRecords(player, {{"l1", v}, {"o1_1", v}, {"o1_2", v}, {"notes", std::string(g % 300, 'n')}});
      ++writes;
    }
  });
  int reads = 0;
  // Runs until at least 300 reads and 20 writes, so the reads overlap many rewrites.
  while (reads < 300 || writes < 20) {
    const Report r = f.Read();
    ASSERT_TRUE(r.problems.empty()) << r.problems[0].message;
    for (const LearnerReport& l : r.courses[0].learners) {
      // Bob's fixture record has no l1, so he is skipped until the first write lands.
      if (l.id != "bob" || l.path_status[0] == kNotBegun) continue;
      // A record mixing an old write with a new one would show an object status that differs from
      // the path's status.
      EXPECT_EQ(l.object_status.substr(0, 2), std::string(2, l.path_status[0]));
    }
    ++reads;
  }
  // The writer checks stop between writes, so join returns after at most one more write.
  stop = true;
  writer.join();
}

}  // namespace
}  // namespace mirvane::report
