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
#include <QClipboard>
#include <QGuiApplication>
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

// Clicks an element of the content frame (named `frame`) once the page
// shows it enabled.
bool Press(test::DesktopRun& run, const QString& selector, const QString& frame = "content") {
  if (!run.WaitFor([&] {
        return InContent(run, QString("(function(){var e=d.querySelector('%1');return !!e&&!e.disabled;})()")
                                  .arg(selector)) == "true";
      })) {
    return false;
  }
  QTest::qWait(300);  // the page's own commands of its start go first
  return run.ClickInPage("frmMain", "wbContent", frame, selector);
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
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.getElementById('s2').innerText") == "complete"; }))
      << run.ContentPage() << " " << InContent(run, "d.body.innerText").toStdString() << "\n"
      << "tracking: " << run.Progress() << " o1_2=" << run.RecordValue(kAnonymous, "o1_2") << "\n"
      << [] { std::string t; for (const auto& l : test::BrowserTrace()) t += l + "\n"; return t; }();
  run.Screenshot("era-course-menu");

  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"l1", "2"}, {"o1_1", "2"}, {"o1_2", "2"}, {"bookmark_lpath", "0001"}, {"bookmark_lobject", "0002"},
           {"bookmark_lpoint", "0001"}, {"lesson_location", "l1/o2/p1.htm"}, {"notes", "\"rules confirmed by ab\""},
           {"score1_2", "100"}, {"rawscore", "100"}, {"status", "p"}}) {
    EXPECT_EQ(run.RecordValue(kAnonymous, key), value) << key;
  }
  for (const std::string& line : test::PageReports()) ADD_FAILURE() << "the course met: " << line;
}

TEST(EraCourseTest, ACourseWrittenInAnotherHandPlaysThroughToItsRecord) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/period_course", {});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Window("frmMain") != nullptr && InContent(run, "d.all.state.innerText") == "Your Flash player is ready.";
  }));
  ASSERT_TRUE(Press(run, "#begin", "course"));

  // The welcome movie, written by the generated helper, begins the screen
  // in its own frame and shows the way on.
  ASSERT_TRUE(At(run, "lesson/screen1.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return Traced("script javascript:setbookmark(\"lesson/screen1.htm\");"); }, 30000));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.all.next.currentStyle.visibility") == "visible"; }));
  ASSERT_TRUE(Press(run, "#next", "course"));

  // The second movie, put in as innerHTML by the movie-object helper; its
  // command fades the tip in (read through XMLHTTP) with the alpha filter.
  ASSERT_TRUE(At(run, "lesson/screen2.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return Traced("script javascript:setbookmark(\"lesson/screen2.htm\");"); }, 30000));
  EXPECT_EQ(InContent(run, "getComputedStyle(d.all.tip).opacity + ' ' + d.all.tip.filters.alpha.opacity + ' ' + "
                           "d.all.pulse.nodeName + ' ' + d.all.tip.innerText")
                .toStdString(),
            "1 100 EMBED Listen first. Repeat what you heard. Then offer one step the customer can take today.");
  // A word the learner selected goes to the clipboard.
  InContent(run, "w.getSelection().selectAllChildren(d.querySelector('#tip b'))");
  ASSERT_TRUE(Press(run, "#copy", "course"));
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.all.copied.innerText") == "Copied: offer"; }))
      << InContent(run, "d.all.copied.innerText").toStdString();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "offer");
  ASSERT_TRUE(Press(run, "#next", "course"));

  // The check: radio buttons made from markup, window.event in their
  // handlers; the pass message.
  ASSERT_TRUE(At(run, "lesson/screen3.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return run.app().CurrentLPoint == "3"; }));
  for (const char* answer : {"input[name=q0][value='0']", "input[name=q1][value='1']"}) {
    ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "course", answer)) << answer;
  }
  const QString chosen = "w.answered + ' ' + d.querySelector('input[name=q1][value=\"1\"]').parentElement"
                        ".parentElement.style.backgroundColor";
  EXPECT_TRUE(run.WaitFor([&] { return InContent(run, chosen) == "2 rgb(255, 240, 192)"; }))
      << InContent(run, chosen).toStdString();
  run.Answer({QMessageBox::Ok});
  ASSERT_TRUE(Press(run, "input[name=done]", "course"));
  ASSERT_TRUE(run.WaitFor([&] { return !run.messages.empty(); }));
  EXPECT_EQ(run.messages, std::vector<std::string>{"You have passed the test, with a score of 100"});
  ASSERT_TRUE(run.WaitFor([&] { return InContent(run, "d.all.state.innerText") == "Lesson complete."; }));

  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"l1", "2"}, {"o1_1", "2"}, {"bookmark_lpath", "0001"}, {"bookmark_lobject", "0001"},
           {"bookmark_lpoint", "0002"}, {"lesson_location", "lesson/screen2.htm"}, {"score1_1", "100"},
           {"rawscore", "100"}, {"status", "p"}}) {
    EXPECT_EQ(run.RecordValue(kAnonymous, key), value) << key;
  }
  // Its VBScript never ran in this engine: the trace says so, and nothing else.
  EXPECT_EQ(test::PageReports(),
            std::vector<std::string>{"unsupported VBScript mirvane://content/lesson/screen1.htm"});
}

}  // namespace
}  // namespace mirvane
