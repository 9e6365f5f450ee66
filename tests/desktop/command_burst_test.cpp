// A course page that sends thousands of commands at once: every one reaches
// the player, in order, and lands in the learner's record; so does the
// command sent right after the burst. The same holds for bursts sent through
// a link, a new window and a form.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop_run.h"

namespace mirvane {
namespace {

const std::string kUser = "anonymous_iusr_localmachine_x86";

// The course's page, ready for a burst; `in_page` evaluates in it.
struct BurstPage {
  test::DesktopRun run{"tests/desktop/burst_course", {}};
  QVariant in_page(const QString& js) {
    return run.Eval("frmMain", "wbContent",
                    QString("(function(){try{var w=window.frames['main'];return (%1);}catch(e){return null;}})()").arg(js));
  }
  void Open() {
    run.Start();
    ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && in_page("w.document.getElementById('state').textContent").toString() == "ready"; }));
  }
  // The script addresses that reached the player, in order.
  static std::vector<std::string> Commands() {
    std::vector<std::string> commands;
    for (const std::string& line : test::BrowserTrace()) {
      if (line.rfind("script javascript:", 0) == 0) commands.push_back(line.substr(7));
    }
    return commands;
  }
};

TEST(CommandBurstTest, FiveThousandCommandsAllArriveInOrder) {
  BurstPage page;
  ASSERT_NO_FATAL_FAILURE(page.Open());
  constexpr int kCommands = 5000;
  test::BrowserTrace().clear();
  page.in_page(QString("(w.burst(%1), true)").arg(kCommands));
  ASSERT_TRUE(page.run.WaitFor([&] { return page.run.RecordValue(kUser, "lesson_location") == "after-the-burst"; }, 180000))
      << "commands that reached the player: " << test::BrowserTrace().size();

  std::vector<std::string> commands = BurstPage::Commands();
  ASSERT_EQ(commands.size(), static_cast<std::size_t>(kCommands + 1));
  for (int i = 1; i <= kCommands; ++i) {
    ASSERT_EQ(commands[i - 1], "javascript:savenotes(\"" + std::to_string(i) + "\")") << "command " << i;
  }
  EXPECT_EQ(commands.back(), "javascript:setbookmark(\"after-the-burst\");");
  EXPECT_EQ(page.run.RecordValue(kUser, "notes"), "\"" + std::to_string(kCommands) + "\"");
}

TEST(CommandBurstTest, BurstsThroughLinksWindowsAndFormsAllArriveInOrder) {
  BurstPage page;
  ASSERT_NO_FATAL_FAILURE(page.Open());
  constexpr int kCommands = 1000;
  for (const std::string how : {"link", "open", "form"}) {
    SCOPED_TRACE(how);
    test::BrowserTrace().clear();
    page.in_page(QString("(w.burstBy('%1', %2), true)").arg(QString::fromStdString(how)).arg(kCommands));
    ASSERT_TRUE(page.run.WaitFor([&] { return page.run.RecordValue(kUser, "lesson_location") == "after-" + how; }, 120000))
        << "commands that reached the player: " << BurstPage::Commands().size();
    std::vector<std::string> commands = BurstPage::Commands();
    ASSERT_EQ(commands.size(), static_cast<std::size_t>(kCommands + 1));
    for (int i = 1; i <= kCommands; ++i) {
      ASSERT_EQ(commands[i - 1], "javascript:savenotes(\"" + how + " " + std::to_string(i) + "\")") << "command " << i;
    }
    EXPECT_EQ(page.run.RecordValue(kUser, "notes"), "\"" + how + " " + std::to_string(kCommands) + "\"");
  }
}

}  // namespace
}  // namespace mirvane
