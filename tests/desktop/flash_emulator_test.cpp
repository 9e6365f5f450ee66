// The emulator's files: served from beside the program on their own host,
// never from the course, and changed in the one place the player needs.
#include "desktop/flash_emulator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "desktop_run.h"

namespace mirvane {
namespace {

// PatchEmulatorScript wraps the glue's assign and open calls so that self.__mirvaneAssign or
// self.__mirvaneOpen, when the page defines one, receives the target and the decoded address, and
// the original call runs otherwise. The rewrite must hold whether the receiver is passed bare (e)
// or looked up (We(e)), and whatever the glue's helper names are.
TEST(FlashEmulatorTest, TheGlueThatOpensAddressesHandsThemToThePage) {
  // Each case pairs a glue fragment with the exact text the patch must produce.
  struct Case {
    const char* script;
    const char* patched;
  } cases[] = {
      {"x,__wbg_assign_b4bc9b9355dde46c:function(){return We(function(e,_,n){e.assign(Me(_,n))},arguments)},y",
       "x,__wbg_assign_b4bc9b9355dde46c:function(){return We(function(e,_,n){(self.__mirvaneAssign||"
       "function(l,u){l.assign(u)})(e,Me(_,n))},arguments)},y"},
      {"__wbg_assign_0a:function(){return Ue(function(e,_,n){We(e).assign(Me(_,n))},arguments)}",
       "__wbg_assign_0a:function(){return Ue(function(e,_,n){(self.__mirvaneAssign||"
       "function(l,u){l.assign(u)})(We(e),Me(_,n))},arguments)}"},
      {"__wbg_open_67cee4f3ea60a981:function(){return We(function(e,_,n,t,r){const c=e.open(Me(_,n),Me(t,r));"
       "return Ue(c)?0:he(c)},arguments)}",
       "__wbg_open_67cee4f3ea60a981:function(){return We(function(e,_,n,t,r){const c=(self.__mirvaneOpen||"
       "function(w,u,t){return w.open(u,t)})(e,Me(_,n),Me(t,r));return Ue(c)?0:he(c)},arguments)}"},
      {"__wbg_open_1:function(){return Ue(function(e,_,n,t,r){const c=We(e).open(Me(_,n),Me(t,r));return je(c)?0:he(c)},"
       "arguments)}",
       "__wbg_open_1:function(){return Ue(function(e,_,n,t,r){const c=(self.__mirvaneOpen||"
       "function(w,u,t){return w.open(u,t)})(We(e),Me(_,n),Me(t,r));return je(c)?0:he(c)},arguments)}"},
      // Anything else stays as it is.
      {"location.assign(url)", "location.assign(url)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The fragment is streamed on failure so the failing case can be told apart.
    EXPECT_EQ(PatchEmulatorScript(c.script).toStdString(), c.patched) << c.script;
  }
}

// AddFlashEngineSwitches rewrites QTWEBENGINE_CHROMIUM_FLAGS in place: it extends an existing
// --disable-features list rather than adding a second one (A,B becomes
// A,B,AudioServiceOutOfProcess), fills an empty list, skips a feature already present, and appends
// its --js-flags only when none is set.
TEST(FlashEmulatorTest, TheEngineSwitchJoinsTheSwitchesThereAndItsOneFeatureList) {
  // The variable is process-wide, so it is saved here and restored at the end to keep later tests
  // from seeing the last case's flags.
  const QByteArray before = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  struct Case {
    const char* flags;
    const char* result;
  } cases[] = {
      {"", "--disable-features=AudioServiceOutOfProcess --js-flags=--expose-gc-as=__mirvaneCollectGarbage"},
      {"--disable-gpu",
       "--disable-gpu --disable-features=AudioServiceOutOfProcess --js-flags=--expose-gc-as=__mirvaneCollectGarbage"},
      {"--disable-features=A,B --disable-gpu",
       "--disable-features=A,B,AudioServiceOutOfProcess --disable-gpu --js-flags=--expose-gc-as=__mirvaneCollectGarbage"},
      {"--x --disable-features=",
       "--x --disable-features=AudioServiceOutOfProcess --js-flags=--expose-gc-as=__mirvaneCollectGarbage"},
      {"--disable-features=AudioServiceOutOfProcess",
       "--disable-features=AudioServiceOutOfProcess --js-flags=--expose-gc-as=__mirvaneCollectGarbage"},
      // The script engine's switches are the user's: they stay, alone.
      {"--js-flags=--no-liftoff", "--js-flags=--no-liftoff --disable-features=AudioServiceOutOfProcess"},
  };
  for (const Case& c : cases) {
    // Each case sets the variable itself, so every result follows from that case's flags alone and
    // not from earlier calls.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
    AddFlashEngineSwitches();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString(), c.result) << c.flags;
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", before);
}

// This test needs the emulator on disk, so a build without it fails here instead of skipping.
TEST(FlashEmulatorTest, BothBuildsOfTheInstalledEmulatorAreChanged) {
  // A new version of the emulator whose glue reads differently fails here.
  ASSERT_TRUE(FlashEmulatorInstalled()) << FlashEmulatorFolder().toStdString();
  QStringList cores = QDir(FlashEmulatorFolder()).entryList({"core.ruffle.*.js"});
  // Exactly two core builds are expected; a third or a missing one fails.
  ASSERT_EQ(cores.size(), 2);
  for (const QString& name : cores) {
    QFile file(FlashEmulatorFolder() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    // The files on disk carry no hook, so the hooks seen below can only come from
    // PatchEmulatorScript.
    EXPECT_FALSE(text.contains("__mirvaneAssign")) << name.toStdString();
    const QByteArray patched = PatchEmulatorScript(text);
    EXPECT_TRUE(patched.contains("(self.__mirvaneAssign||")) << name.toStdString();
    EXPECT_TRUE(patched.contains("(self.__mirvaneOpen||")) << name.toStdString();
  }
  // Both licence files must sit beside the emulator's scripts.
  EXPECT_TRUE(QFile::exists(FlashEmulatorFolder() + "/LICENSE_MIT"));
  EXPECT_TRUE(QFile::exists(FlashEmulatorFolder() + "/LICENSE_APACHE"));
}

// Runs the real program on the flash_course; the wait below holds until the main frame has a
// ruffle-embed element, which shows the emulator was loaded there.
TEST(FlashEmulatorTest, PagesGetTheProgramsFilesAndNothingElseAndOnlyMoviePagesLoadThem) {
  test::DesktopRun run("tests/desktop/flash_course", {});
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] {
    return run.Window("frmMain") != nullptr &&
           run.Eval("frmMain", "wbContent",
                    "(function(){try{return !!window.frames['main'].document.querySelector('ruffle-embed');}"
                    "catch(e){return false;}})()")
               .toBool();
  }));
  // What a course page reads at an address: "status type length head".
  auto read = [&](const QString& url) {
    // A synchronous XMLHttpRequest from the main frame reads the address as a course page would; a
    // refused request throws from open or send and yields "error".
    return run.Eval("frmMain", "wbContent",
                    QString("(function(){var x=new window.frames['main'].XMLHttpRequest();try{x.open('GET','%1',false);"
                            "x.send();}catch(e){return 'error';}return x.status+' '+x.getResponseHeader('Content-Type')+' '+"
                            "x.responseText.length+' '+x.responseText.slice(0,12);})()")
                        .arg(url))
        .toString()
        .toStdString();
  };
  // The first 20 characters cover the status and the content type, including the space that ends
  // the type.
  EXPECT_EQ(read("mirvane://flash/ruffle.js").substr(0, 20), "200 text/javascript ");
  // A course's file of the same name is the course's, never the emulator's.
  EXPECT_EQ(read("mirvane://flash/ruffle.js").find("// not the e"), std::string::npos);
  // The same file name under the content host must come from the course, which carries the marker
  // text.
  EXPECT_NE(read("mirvane://content/ruffle.js").find("// not the e"), std::string::npos);
  EXPECT_EQ(read("mirvane://flash/LICENSE_MIT").substr(0, 4), "200 ");
  // An unknown file, parent-folder steps encoded two ways, and a dot-file must each be refused.
  for (const char* refused : {"mirvane://flash/nothing.js", "mirvane://flash/..%2Fmirvane.ini",
                              "mirvane://flash/%2e%2e/mirvane", "mirvane://flash/.hidden"}) {
    EXPECT_EQ(read(refused), "error") << refused;
  }
  // The tracking frame holds no movie: the emulator was never loaded into it.
  EXPECT_EQ(run.Eval("frmMain", "wbContent",
                     "typeof window.frames[1].RufflePlayer + ' ' + "
                     "window.frames[1].document.querySelectorAll('script[src^=\"mirvane://flash/\"]').length")
                .toString()
                .toStdString(),
            "undefined 0");
}

}  // namespace
}  // namespace mirvane
