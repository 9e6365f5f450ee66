// Flash movies in the player: a course whose every command comes from its
// movies, in each markup form pages used, plays through to the learner's
// record and the certificate movie; the movies are drawn where the page puts
// them. The movies are built from their descriptions (*.swf.txt).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWebEngineView>

#include "desktop_run.h"

namespace mirvane {
namespace {

const std::string kAnonymous = "anonymous_iusr_localmachine_x86";

// The colour of the screen at a point of a browser's page (CSS pixels of the
// top document; the screen has no scaling under the test display).
QColor PixelOf(test::DesktopRun& run, const std::string& window, const std::string& browser, QPointF at) {
  auto* view = qobject_cast<QWebEngineView*>(run.Control(window, browser));
  if (view == nullptr) return {};
  QPoint global = view->mapToGlobal(at.toPoint());
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  return shot.pixelColor(global);
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
         std::abs(a.blue() - b.blue()) <= 8;
}

// Where the emulator's element of a frame ("" for the top page) lies in the
// top document: left, top.
QPointF MoviePlace(test::DesktopRun& run, const std::string& window, const std::string& browser,
                   const QString& frame) {
  QString w = frame.isEmpty() ? "window" : "window.frames['" + frame + "']";
  QVariantList at = run.Eval(window, browser,
                             QString("(function(){try{var w=%1;var e=w.document.querySelector("
                                     "'ruffle-embed, ruffle-object');if(!e||e.readyState!==2)return null;"
                                     "var r=e.getBoundingClientRect();var x=r.left,y=r.top;if(w!==window){"
                                     "var f=w.frameElement.getBoundingClientRect();x+=f.left;y+=f.top;}"
                                     "return [x,y];}catch(x){return null;}})()")
                                 .arg(w))
                        .toList();
  if (at.size() != 2) return {-1, -1};
  return {at[0].toDouble(), at[1].toDouble()};
}

TEST(FlashMoviesTest, ACourseOfMoviesPlaysThroughToItsRecordAndCertificate) {
  test::DesktopRun run("tests/desktop/flash_course", {});
  run.Start();

  // The menu: the classic object with an embed inside. Its movie is drawn
  // in place: a green stage with a magenta square 100 pixels in.
  QPointF menu(-1, -1);
  ASSERT_TRUE(run.WaitFor([&] {
    if (run.Window("frmMain") == nullptr) return false;
    menu = MoviePlace(run, "frmMain", "wbContent", "main");
    return menu.x() >= 0;
  }));
  ASSERT_TRUE(run.WaitFor([&] {
    return Near(PixelOf(run, "frmMain", "wbContent", menu + QPointF(150, 100)), QColor("#ff00ff")) &&
           Near(PixelOf(run, "frmMain", "wbContent", menu + QPointF(30, 30)), QColor("#20c040"));
  }, 10000)) << "at " << menu.x() << "," << menu.y() << ": "
             << PixelOf(run, "frmMain", "wbContent", menu + QPointF(150, 100)).name().toStdString();
  run.Screenshot("flash_menu");

  // The learner starts; from here on every command comes from a movie.
  ASSERT_TRUE(run.ClickInPage("frmMain", "wbContent", "main", "#start"));
  ASSERT_TRUE(run.WaitFor([&] { return run.Window("frmCertificate") != nullptr; }, 30000))
      << "record o1_1=" << run.RecordValue(kAnonymous, "o1_1");

  // The certificate movie receives the learner's id and score as the player
  // set them on the page's object, and tells its page.
  QPointF certificate(-1, -1);
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Eval("frmCertificate", "wbCertificate", "document.title").toString() ==
           QString::fromStdString(kAnonymous + " 85");
  }, 15000)) << run.Eval("frmCertificate", "wbCertificate", "document.title").toString().toStdString();
  ASSERT_TRUE(run.WaitFor([&] {
    certificate = MoviePlace(run, "frmCertificate", "wbCertificate", "");
    return certificate.x() >= 0 &&
           Near(PixelOf(run, "frmCertificate", "wbCertificate", certificate + QPointF(200, 10)), QColor("#0000ff"));
  }, 10000));
  run.Screenshot("flash_certificate");
  // One movie in the certificate, not the first one left under the new one.
  EXPECT_EQ(run.Eval("frmCertificate", "wbCertificate",
                     "document.querySelectorAll('ruffle-embed, ruffle-object, ruffle-player').length")
                .toInt(),
            1);

  // Every address the movies opened reached the player in the order they
  // were issued; a script address before a page address in the same movie
  // frame is not lost.
  std::vector<std::string> seen;
  for (const std::string& line : test::BrowserTrace()) {
    if (line.rfind("script ", 0) == 0 || line.find("/l1/p") != std::string::npos) seen.push_back(line);
    if (line.find("lobject_end") != std::string::npos) break;
  }
  const std::vector<std::string> expected = {
      "script javascript:openlobject(1,1)",
      "navigate mirvane://content/l1/p1.htm",
      "script javascript:lpoint_begin('0');",
      "script javascript:setbookmark(\"l1/p1.htm\");",
      "script javascript:savenotes(from screen 0)",
      "navigate mirvane://content/l1/p2.htm",
      "script javascript:lpoint_begin('1');",
      "script javascript:setbookmark(\"l1/p2.htm\");",
      "navigate mirvane://content/l1/p3.htm",
      "script javascript:lpoint_begin('2');",
      "script javascript:setscore(85);",
      "script javascript:lobject_end(\"next\");",
  };
  EXPECT_EQ(seen, expected);

  // The record the commands predict.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"o1_1", "2"}, {"l1", "2"}, {"bookmark_lpath", "0001"}, {"bookmark_lobject", "0001"},
           {"bookmark_lpoint", "0002"}, {"lesson_location", "l1/p2.htm"}, {"notes", "from screen 0"},
           {"score1_1", "85"}, {"status", "p"}, {"rawscore", "85"}}) {
    EXPECT_EQ(run.RecordValue(kAnonymous, key), value) << key;
  }
}

}  // namespace
}  // namespace mirvane
