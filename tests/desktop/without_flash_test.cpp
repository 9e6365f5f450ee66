// An installation without the Flash emulator's files: the player runs on and
// pages with movies show their own fallback content. The test command runs
// these tests from a copy of the test program in a folder without "ruffle"
// beside it (ctest "desktop_without_flash"); where the emulator is installed
// they are skipped, and that run fails on a skip.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop/flash_emulator.h"
#include "desktop_run.h"

namespace mirvane {
namespace {

const std::string kAnonymous = "anonymous_iusr_localmachine_x86";

TEST(WithoutFlashTest, MoviePagesShowTheirFallbackAndTheCoursePlaysOn) {
  if (FlashEmulatorInstalled()) GTEST_SKIP() << "the emulator is installed beside this program";
  test::DesktopRun run("examples/course", {"showlogin=false"});
  run.Start();
  auto content = [&](const QString& js) {
    return run.Eval("frmMain", "wbContent",
                    QString("(function(){try{var w=window.frames['content'];return %1;}"
                            "catch(e){return 'threw '+e;}})()")
                        .arg(js));
  };
  // What a frame's page shows of the emulator: its script, its elements, its
  // global, and what its host answers.
  const QString emulator =
      "w.document.querySelectorAll('script[src^=\"mirvane://flash/\"], ruffle-object, ruffle-embed, "
      "ruffle-player').length + ' ' + typeof w.RufflePlayer + ' ' + (function(){var x=new w.XMLHttpRequest();"
      "try{x.open('GET','mirvane://flash/ruffle.js',false);x.send();}catch(e){return 'refused';}"
      "return 'served '+x.status;})()";
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Window("frmMain") != nullptr &&
           content("!!w.document.querySelector('a[href=\"javascript:openlobject(1,1)\"]')").toBool();
  }));
  QTest::qWait(500);

  // The Flash screen (its movie is an object with an embed inside): the page
  // puts its picture in the movie's place and sends the screen's commands
  // itself.
  ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "content", "a[href=\"javascript:openlobject(1,1)\"]"));
  ASSERT_TRUE(run.WaitFor([&] { return run.ContentPage().find("l1/o1/p1.htm") != std::string::npos; }));
  QTest::qWait(600);
  content("(w.location.href=new URL('p3.htm', w.location.href).href, 1)");
  ASSERT_TRUE(run.WaitFor([&] { return run.RecordValue(kAnonymous, "lesson_location") == "l1/o1/p3.htm"; }))
      << run.RecordValue(kAnonymous, "lesson_location");
  EXPECT_EQ(run.app().CurrentLPoint, "3");
  EXPECT_EQ(content("getComputedStyle(w.document.getElementById('still')).display + ' ' + "
                    "getComputedStyle(w.document.getElementById('phrases')).display")
                .toString()
                .toStdString(),
            "inline none");
  EXPECT_NE(content("w.document.getElementById('still').naturalWidth").toInt(), 0) << "the picture did not load";
  EXPECT_EQ(content(emulator).toString().toStdString(), "0 undefined refused");
  run.Screenshot("flash-screen-without-emulator");

  // The test, passed: the certificate page writes the certificate itself.
  ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "content", "button.primary"));  // Finish
  ASSERT_TRUE(run.WaitFor([&] {
    return content("!!w.document.querySelector('a[href=\"javascript:openlobject(2,1)\"]')").toBool();
  }));
  QTest::qWait(500);
  ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "content", "a[href=\"javascript:openlobject(2,1)\"]"));
  ASSERT_TRUE(run.WaitFor([&] { return run.ContentPage().find("l2/o1/p1.htm") != std::string::npos; }));
  QTest::qWait(600);
  content("(w.location.href=new URL('p3.htm', w.location.href).href, 1)");
  ASSERT_TRUE(run.WaitFor([&] { return run.ContentPage().find("l2/o1/p3.htm") != std::string::npos; }));
  QTest::qWait(700);
  for (const char* answer : {"input[name=q1][value=b]", "input[name=q2][value=a]", "input[name=q3][value=c]"}) {
    ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "content", answer)) << answer;
  }
  ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "content", "#submit"));
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmCertificate") != nullptr; }));
  auto certificate = [&](const QString& js) {
    return run.Eval("frmCertificate", "wbCertificate",
                    QString("(function(){try{var w=window;return %1;}catch(e){return 'threw '+e;}})()").arg(js));
  };
  ASSERT_TRUE(run.WaitFor([&] {
    return certificate("w.document.getElementById('score').textContent").toString() == "Score 100%";
  })) << certificate("w.document.body.innerText").toString().toStdString();
  EXPECT_EQ(certificate("w.document.getElementById('student').textContent + '|' + "
                        "getComputedStyle(w.document.getElementById('certificate')).display + '|' + "
                        "getComputedStyle(w.document.getElementById('flash')).display")
                .toString()
                .toStdString(),
            "Anonymous learner|block|none");
  EXPECT_EQ(certificate(emulator).toString().toStdString(), "0 undefined refused");
  QTest::qWait(300);
  run.Screenshot("certificate-without-emulator");
  EXPECT_EQ(run.RecordValue(kAnonymous, "score2_1"), "100");
  EXPECT_EQ(run.RecordValue(kAnonymous, "status"), "p");
}

TEST(WithoutFlashTest, DetectionFindsNoFlashAndAWrittenMovieLeavesItsFallback) {
  if (FlashEmulatorInstalled()) GTEST_SKIP() << "the emulator is installed beside this program";
  test::DesktopRun run("tests/desktop/script_movies_course", {});
  run.Start();
  auto main = [&](const QString& js) {
    return run.Eval("frmMain", "wbContent",
                    QString("(function(){try{var w=window.frames['main'];return String(%1);}"
                            "catch(e){return 'threw '+e;}})()")
                        .arg(js))
        .toString()
        .toStdString();
  };
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmMain") != nullptr && main("w.ready === true") == "true"; }));
  main("(w.location.href='detect.htm', 1)");
  ASSERT_TRUE(run.WaitFor([&] { return main("typeof w.found") == "string"; }));
  EXPECT_EQ(main("w.found + ' ' + w.described"), "0 0 0 none");
  main("(w.location.href='written.htm', 1)");
  ASSERT_TRUE(run.WaitFor([&] { return main("w.location.pathname") == "/written.htm"; }));
  ASSERT_TRUE(run.WaitFor([&] { return main("!!w.document.getElementById('noflash')") == "true"; }));
  EXPECT_EQ(main("w.document.querySelectorAll('object, embed').length"), "0");
}

}  // namespace
}  // namespace mirvane
