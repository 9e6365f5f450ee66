// A course page that sends thousands of commands at once: every one reaches
// the player, in order, and lands in the learner's record; so does the
// command sent right after the burst.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop_run.h"

namespace mirvane {
namespace {

TEST(CommandBurstTest, FiveThousandCommandsAllArriveInOrder) {
  test::DesktopRun run("tests/desktop/burst_course", {});
  run.Start();
  auto in_page = [&](const QString& js) {
    return run.Eval("frmMain", "wbContent",
                    QString("(function(){try{var w=window.frames['main'];return (%1);}catch(e){return null;}})()").arg(js));
  };
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && in_page("w.document.getElementById('state').textContent").toString() == "ready"; }));
  const std::string user = "anonymous_iusr_localmachine_x86";
  constexpr int kCommands = 5000;
  test::BrowserTrace().clear();
  in_page(QString("(w.burst(%1), true)").arg(kCommands));
  ASSERT_TRUE(run.WaitFor([&] { return run.RecordValue(user, "lesson_location") == "after-the-burst"; }, 180000))
      << "commands that reached the player: " << test::BrowserTrace().size();

  std::vector<std::string> commands;
  for (const std::string& line : test::BrowserTrace()) {
    if (line.rfind("script javascript:", 0) == 0) commands.push_back(line.substr(7));
  }
  ASSERT_EQ(commands.size(), static_cast<std::size_t>(kCommands + 1));
  for (int i = 1; i <= kCommands; ++i) {
    ASSERT_EQ(commands[i - 1], "javascript:savenotes(\"" + std::to_string(i) + "\")") << "command " << i;
  }
  EXPECT_EQ(commands.back(), "javascript:setbookmark(\"after-the-burst\");");
  EXPECT_EQ(run.RecordValue(user, "notes"), "\"" + std::to_string(kCommands) + "\"");
}

}  // namespace
}  // namespace mirvane
