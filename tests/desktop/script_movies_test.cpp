// Movies that a page's script puts in, after checking that the Flash player
// is there, as pages of that time did: written while the page is parsed,
// appended after the load, set as innerHTML, an embed named only by name,
// and an object told what it is after it was in the page. Each one plays,
// its script address reaches the player exactly once and its command
// reaches <name>_DoFSCommand, where the page finds it by document.<name>,
// window.<name> and document.embeds. A movie's address for a window that no
// frame answers opens in its own frame and leaves the course's frameset.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "desktop/flash_emulator.h"
#include "desktop_run.h"

namespace mirvane {
namespace {

QVariant InMain(test::DesktopRun& run, const QString& js) {
  return run.Eval("frmMain", "wbContent",
                  QString("(function(){try{var w=window.frames['main'];return %1;}catch(e){return 'threw '+e;}})()")
                      .arg(js));
}

// Starts the course and waits for its menu.
bool Start(test::DesktopRun& run) {
  run.Start();
  return run.WaitFor([&] { return run.Window("frmMain") != nullptr && InMain(run, "w.ready === true").toString() == "true"; });
}

bool Open(test::DesktopRun& run, const QString& page) {
  InMain(run, QString("(w.location.href='%1', 1)").arg(page));
  return run.WaitFor([&] { return InMain(run, "w.location.pathname").toString() == "/" + page; });
}

long Count(const std::string& line) {
  return std::count(test::BrowserTrace().begin(), test::BrowserTrace().end(), line);
}

struct Form {
  const char* page;
  std::vector<std::string> forms;  // the movies' forms, in the order they speak
  std::vector<std::string> heard;  // what the page heard of them
};

// Opens the page of a form and checks what its movies did.
void Play(test::DesktopRun& run, const Form& c) {
  ASSERT_TRUE(Open(run, c.page));
  const std::string last = "script javascript:moviesays('" + c.forms.back() + "')";
  ASSERT_TRUE(run.WaitFor([&] { return Count(last) > 0; }, 30000))
      << InMain(run, "w.document.body.innerHTML").toString().toStdString();
  ASSERT_TRUE(run.WaitFor([&] { return InMain(run, "w.heard.length").toInt() >= static_cast<int>(c.heard.size()); }));
  QTest::qWait(300);
  for (const std::string& form : c.forms) {
    EXPECT_EQ(Count("script javascript:moviesays('" + form + "')"), 1) << form;
  }
  std::vector<std::string> got;
  for (const QString& h : InMain(run, "w.heard").toStringList()) got.push_back(h.toStdString());
  EXPECT_EQ(got, c.heard);
  // Drawn where the page put it: the emulator's element holds the movie.
  EXPECT_EQ(InMain(run, "Array.prototype.filter.call(w.document.querySelectorAll('ruffle-embed, ruffle-object'),"
                        "function(e){return e.readyState===2;}).length")
                .toInt(),
            static_cast<int>(c.forms.size()));
}

TEST(ScriptMoviesTest, EveryFormOfMovieAPageWritesPlaysAndReachesThePlayerOnce) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/script_movies_course", {});
  ASSERT_TRUE(Start(run));
  const Form forms[] = {
      {"written.htm", {"written"},
       {"says written", "said written document:OBJECT window:true embeds:no loaded:100"}},
      {"appended.htm", {"appended"},
       {"says appended", "said appended document:EMBED window:true embeds:named loaded:100"}},
      {"inner.htm", {"inner"}, {"says inner", "said inner document:OBJECT window:true embeds:no loaded:100"}},
      {"named.htm", {"named"}, {"says named", "said named document:EMBED window:true embeds:named loaded:100"}},
      {"late.htm", {"first", "late"},
       {"says first", "said first document:EMBED window:true embeds:named loaded:100", "says late",
        "said late document:OBJECT window:true embeds:no loaded:100"}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.page);
    Play(run, form);
  }
  run.Screenshot("script-movies-late");
}

TEST(ScriptMoviesTest, AnAddressForAWindowNoFrameAnswersStaysInTheMoviesFrameAndIsHandledOnce) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/script_movies_course", {});
  ASSERT_TRUE(Start(run));
  for (const char* page : {"target.htm", "blank.htm"}) {
    SCOPED_TRACE(page);
    test::BrowserTrace().clear();
    // The page moves on to the landing page as soon as its movie plays, which
    // may be before a look at the frame finds it: the trace tells both.
    InMain(run, QString("(w.location.href='%1', 1)").arg(page));
    ASSERT_TRUE(run.WaitFor(
        [&] {
          return Count("navigate mirvane://content/" + std::string(page)) == 1 &&
                 Count("navigate mirvane://content/landing.htm") >= 1 &&
                 InMain(run, "w.location.pathname + ' ' + w.document.readyState").toString() == "/landing.htm complete";
        },
        30000))
        << InMain(run, "w.location.pathname").toString().toStdString();
    QTest::qWait(500);
    EXPECT_EQ(Count("navigate mirvane://content/landing.htm"), 1);
    const std::string target = std::string(page) == "blank.htm" ? "_blank" : "nowhere";
    EXPECT_EQ(Count("script javascript:leaving('" + target + "')"), 1);
    // The frameset and its tracking frame stay.
    EXPECT_EQ(run.Eval("frmMain", "wbContent", "location.pathname + ' ' + window.frames.length").toString().toStdString(),
              "/qxlaunch.htm 2");
    auto reports = test::PageReports();
    EXPECT_NE(std::find_if(reports.begin(), reports.end(),
                           [&](const std::string& r) {
                             return r.rfind("unsupported getURL window " + target, 0) == 0;
                           }),
              reports.end());
  }
  // A course page the page itself opens in a new window goes to the
  // player's window, seen by the player once too.
  test::BrowserTrace().clear();
  InMain(run, "(w.open('detect.htm', 'elsewhere'), 1)");
  ASSERT_TRUE(run.WaitFor([&] { return Count("navigate mirvane://content/detect.htm") > 0; }));
  QTest::qWait(800);
  EXPECT_EQ(Count("navigate mirvane://content/detect.htm"), 1);
}

TEST(ScriptMoviesTest, FlashIsPresentToEveryWayOfDetectingIt) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/script_movies_course", {});
  ASSERT_TRUE(Start(run));
  ASSERT_TRUE(Open(run, "detect.htm"));
  ASSERT_TRUE(run.WaitFor([&] { return InMain(run, "typeof w.found").toString() == "string"; }));
  EXPECT_EQ(InMain(run, "w.found").toString().toStdString(), "32 32 32");
  EXPECT_EQ(InMain(run, "w.described").toString().toStdString(), "Shockwave Flash 32.0 r0 / NPSWF32_32_0_0_0.dll");
  EXPECT_EQ(InMain(run, "new w.ActiveXObject('ShockwaveFlash.ShockwaveFlash.7').GetVariable('$version') + ' ' + "
                        "w.navigator.mimeTypes['application/x-shockwave-flash'].suffixes + ' ' + "
                        "w.navigator.plugins.namedItem('Shockwave Flash').length + ' ' + "
                        "(w.navigator.plugins[w.navigator.plugins.length - 1] === w.navigator.plugins['Shockwave Flash'])")
                .toString()
                .toStdString(),
            "WIN 32,0,0,0 swf 2 true");
  // Detecting loads nothing: the page holds no movie.
  EXPECT_EQ(InMain(run, "typeof w.RufflePlayer").toString().toStdString(), "undefined");
}

}  // namespace
}  // namespace mirvane
