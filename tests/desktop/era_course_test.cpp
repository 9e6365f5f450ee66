// Courses of the old browser control's time play through in the real
// program to the learner's record their commands predict:
// - the sample course examples/era-course (written by the project the way
//   such courses were: detection before a movie written while the page is
//   parsed, texts of an ISO-8859-1 XML file read through the ActiveX XML
//   program, handlers attached with attachEvent, a modal dialog, radio
//   buttons made from markup);
// - tests/desktop/period_course, pages written in another hand: a generated
//   content helper (AC_FL_RunContent) and a movie-object helper (SWFObject)
//   of their own, content read through XMLHTTP, faded with the control's
//   filters, a fireEvent, the selection, the clipboard, a pass message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWebEngineView>

#include "desktop/flash_emulator.h"
#include "desktop_run.h"

namespace mirvane {
namespace {

const std::string kAnonymous = "anonymous_iusr_localmachine_x86";

QString InContent(test::DesktopRun& run, const QString& js) {
  return run.Eval("frmMain", "wbContent",
                  QString("(function(){try{var w=window.frames[0];var d=w.document;return String(%1);}"
                          "catch(e){return 'threw '+e;}})()")
                      .arg(js))
      .toString();
}

bool Traced(const std::string& line) {
  const auto& trace = test::BrowserTrace();
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

bool At(test::DesktopRun& run, const std::string& page) {
  return run.WaitFor([&] { return run.ContentPage() == "/" + page; });
}

// Clicks an element of the content frame once the page shows it enabled.
bool Press(test::DesktopRun& run, const QString& selector) {
  if (!run.WaitFor([&] {
        return InContent(run, QString("(function(){var e=d.querySelector('%1');return !!e&&!e.disabled;})()")
                                  .arg(selector)) == "true";
      })) {
    return false;
  }
  QTest::qWait(300);  // the page's own commands of its start go first
  return run.ClickInPage("frmMain", "wbContent", "content", selector);
}

TEST(EraCourseTest, TheSampleCourseOfTheOldControlPlaysThroughToItsRecord) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("examples/era-course", {});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Window("frmMain") != nullptr &&
           InContent(run, "d.getElementById('text').innerText") ==
               "Two short objects: the signals of the workshop, then a test of three questions.";
  }));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('s1').innerText") == "not begun"; }));

  // Object 1: the texts of the XML file, in their encoding.
  ASSERT_TRUE(Press(run, "#o1"));
  ASSERT_TRUE(At(run, "l1/o1/p1.htm"));
  ASSERT_TRUE(run.WaitFor([&] {
    return InContent(run, "d.getElementById('note').innerText") ==
           QString::fromUtf8("The oven stops at 60 °C - the label on it says "
                            "«\u00a0température maximale\u00a0».");
  })) << InContent(run, "d.getElementById('note').innerText").toStdString();
  ASSERT_TRUE(run.WaitFor([&] { return run.app().CurrentLPoint == "1"; }));
  ASSERT_TRUE(Press(run, "#next"));

  // The Flash screen: its movie, written after detection, begins the screen
  // and lets the learner go on.
  ASSERT_TRUE(At(run, "l1/o1/p2.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return Traced("script javascript:setbookmark(\"l1/o1/p2.htm\");"); }, 30000));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('next').disabled") == "false"; }));
  EXPECT_EQ(InContent(run, "getComputedStyle(d.getElementById('next')).opacity + ' ' + "
                           "d.querySelector('ruffle-embed').readyState + ' ' + d.lesson.nodeName")
                .toStdString(),
            "1 2 OBJECT");
  QTest::qWait(300);
  run.Screenshot("era-course-flash");
  ASSERT_TRUE(Press(run, "#next"));

  // The rules: a modal dialog takes the learner's initials.
  ASSERT_TRUE(At(run, "l1/o1/p3.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('rules').children.length") == "2"; }));
  ASSERT_TRUE(Press(run, "#confirm"));
  QWidget* dialog = nullptr;
  ASSERT_TRUE(run.WaitFor([&] { return (dialog = run.PageDialog()) != nullptr; }));
  ASSERT_TRUE(run.WaitFor([&] {
    return run.EvalInDialog(dialog, "document.getElementById('rules').children.length + ' ' + "
                                    "document.getElementById('title').innerText")
               .toString() == "2 The rules";
  }));
  auto* view = dialog->findChild<QWebEngineView*>();
  ASSERT_TRUE(run.WaitFor([&] {
    return run.EvalInDialog(dialog, "document.activeElement.id").toString() == "initials";
  }));
  QTest::keyClicks(view->focusProxy(), "ab");
  QTest::qWait(200);
  run.Screenshot("era-course-dialog");
  run.EvalInDialog(dialog, "document.getElementById('ok').click(), 1");
  ASSERT_TRUE(run.WaitFor([&] { return run.PageDialog() == nullptr; }));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('answer').innerText") == "Confirmed by AB."; }));
  ASSERT_TRUE(run.WaitFor([&] { return run.RecordValue(kAnonymous, "notes") == "\"rules confirmed by ab\""; }))
      << run.RecordValue(kAnonymous, "notes");
  ASSERT_TRUE(Press(run, "#finish"));

  // Object 2: the test, built from the XML file.
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('s1').innerText") == "complete"; }));
  ASSERT_TRUE(Press(run, "#o2"));
  ASSERT_TRUE(At(run, "l1/o2/p1.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return run.app().CurrentLObject == "2" && run.app().CurrentLPoint == "1"; }));
  QTest::qWait(500);
  ASSERT_TRUE(Press(run, "#next"));
  ASSERT_TRUE(At(run, "l1/o2/p2.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.querySelectorAll('input[type=radio]').length") == "8"; }));
  for (const char* answer : {"input[name=q1][value=b]", "input[name=q2][value=a]", "input[name=q3][value=c]"}) {
    ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "content", answer)) << answer;
  }
  ASSERT_TRUE(Press(run, "#submit"));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('s2').innerText") == "complete"; }));
  run.Screenshot("era-course-menu");

  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"l1", "2"}, {"o1_1", "2"}, {"o1_2", "2"}, {"bookmark_lpath", "0001"}, {"bookmark_lobject", "0002"},
           {"bookmark_lpoint", "0001"}, {"lesson_location", "l1/o2/p1.htm"}, {"notes", "\"rules confirmed by ab\""},
           {"score1_2", "100"}, {"rawscore", "100"}, {"status", "p"}}) {
    EXPECT_EQ(run.RecordValue(kAnonymous, key), value) << key;
  }
  for (const std::string& line : test::PageReports()) ADD_FAILURE() << "the course met: " << line;
}

}  // namespace
}  // namespace mirvane
