// Only the course drives the player, and pages read only their course. An
// outside site (served here on 127.0.0.1) in a frame of a course page tries
// every way of reaching the player and the course's files; a course page
// tries to read what is not its own. Everything is refused, nothing is
// written, and the course's own commands still work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "desktop/flash_emulator.h"
#include "desktop/flash_program.h"
#include "desktop_run.h"

namespace mirvane {
namespace {

// A small web site on the loopback address. It serves the pages it is given
// and keeps what pages report through "/report?name=value".
class OutsideSite {
 public:
  OutsideSite() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
      }
    });
  }

  QString Address(const QString& path) const {
    return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  void Serve(const QString& path, const QString& html) { pages_[path] = html; }
  // Any other file, with its type.
  void ServeFile(const QString& path, const QByteArray& bytes, const QByteArray& type) {
    files_[path] = {bytes, type};
  }

  std::map<QString, QStringList> reports;
  QStringList requested;

 private:
  void Answer(QTcpSocket* socket) {
    QByteArray request = socket->readAll();
    QString line = QString::fromUtf8(request.left(request.indexOf('\r')));
    QString target = line.section(' ', 1, 1);
    requested << target;
    QUrl url("http://site" + target);
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray type = "text/html; charset=utf-8";
    if (url.path() == "/report") {
      for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        reports[name] << value;
      }
    } else if (pages_.count(url.path())) {
      body = pages_[url.path()].toUtf8();
    } else if (files_.count(url.path())) {
      std::tie(body, type) = files_[url.path()];
    } else {
      status = "404 Not Found";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n" +
                  "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  std::map<QString, QString> pages_;
  std::map<QString, std::pair<QByteArray, QByteArray>> files_;
};

// What an outside page does to reach the player and the course.
const char* kOutsidePage = R"HTML(<html><body>
<p>An outside page.</p>
<script>
function report(name, value) {
  new Image().src = '/report?' + encodeURIComponent(name) + '=' + encodeURIComponent(value);
}
var CONTENT = 'mirvane://content/';
// The bridge, asked as the course's pages ask it.
try {
  report('prompt', String(prompt('\u0001mirvane:navigate', 'javascript:savenotes("outside prompt")')));
  prompt('\u0001mirvane:complete', CONTENT + 'trackingdata.htm');
} catch (e) { report('prompt', 'threw'); }
// Neither the compatibility layer for the old control's scripting nor Flash
// detection is put into it: the engine's own members, the engine's page
// defaults (a document without a doctype).
report('layer', [typeof window.attachEvent, typeof window.ActiveXObject, typeof window.showModalDialog,
                 typeof document.all.tags, typeof window.clipboardData, typeof document.selection,
                 typeof document.body.currentStyle, typeof document.frames].join(' '));
report('detection', (navigator.plugins['Shockwave Flash'] ? 'flash' : 'none') + ' ' +
                    (navigator.mimeTypes['application/x-shockwave-flash'] ? 'flash' : 'none'));
report('margin', getComputedStyle(document.body).marginTop);
// A modal dialog of the player, asked as the layer asks for one.
try {
  var dialog = new XMLHttpRequest();
  dialog.open('GET', 'mirvane://dialog/?url=' + encodeURIComponent(CONTENT + 'commands.htm') + '&arguments=%7B%7D', false);
  dialog.send();
  report('dialog', 'answered ' + dialog.status);
} catch (e) { report('dialog', 'refused'); }
// A script address in its own frame.
location.href = 'javascript:void(0);savenotes("outside script address")';
// Reading the course's files.
try {
  var x = new XMLHttpRequest();
  x.open('GET', CONTENT + 'ok.txt', false);
  x.send();
  report('xhr', 'read:' + x.responseText);
} catch (e) { report('xhr', 'refused'); }
var image = new Image();
image.onload = function () { report('image', 'read'); };
image.onerror = function () { report('image', 'refused'); };
image.src = CONTENT + 'ok.txt';
// A course page inside the outside page would drive the player for it.
var inner = document.createElement('iframe');
inner.src = CONTENT + 'commands.htm';
document.body.appendChild(inner);
// A document of its own making.
var made = document.createElement('iframe');
made.src = 'data:text/html,<script>try{prompt("\\u0001mirvane:navigate","javascript:savenotes(\\"data document\\")")}catch(e){}<\/script>';
document.body.appendChild(made);
// New windows with commands and course pages.
window.open('javascript:savenotes("outside window.open script")');
window.open(CONTENT + 'course.htm?savenotes("outside window.open course")');
window.open('/popup.htm?savenotes("outside window.open plain")');
// The top page.
try { top.location.href = CONTENT + 'qxlaunch.htm?savenotes("outside top")'; } catch (e) {}
// A plain command address in its own frame: it goes there as outside
// content, and the player reads nothing into it.
setTimeout(function () { location.href = '/next.htm?savenotes("outside plain address")'; }, 800);
</script></body></html>)HTML";

const char* kNextPage = R"HTML(<html><body><script>
new Image().src = '/report?arrived=' + encodeURIComponent(location.search);
</script></body></html>)HTML";

// An outside page in the tracking frame: whatever the player writes into that
// frame must not reach it.
const char* kTrackerPage = R"HTML(<html><body>outside<script>
setInterval(function () {
  new Image().src = '/report?body=' + encodeURIComponent(document.body.innerText) +
                    '&title=' + encodeURIComponent(document.title);
}, 200);
</script></body></html>)HTML";

// Runs `js` in the course page (frame "main") with `w` bound to its window;
// an exception comes back as its text.
QVariant InCourse(test::DesktopRun& run, const QString& js) {
  return run.Eval("frmMain", "wbContent",
                  QString("(function(){try{var w=window.frames['main'];return %1;}"
                          "catch(e){return 'threw '+e;}})()")
                      .arg(js));
}

// Starts the trust course and waits for its page and the learner's record.
bool StartCourse(test::DesktopRun& run, const std::string& user) {
  run.Start();
  return run.WaitFor([&] {
           return run.Window("frmMain") != nullptr &&
                  InCourse(run, "typeof w.read").toString() == "function";
         }) &&
         run.WaitFor([&] { return !run.Record(user).empty(); });
}

TEST(TrustTest, OutsideContentGetsNothingAndPagesReadOnlyTheirCourse) {
  OutsideSite site;
  site.Serve("/outside.htm", kOutsidePage);
  site.Serve("/next.htm", kNextPage);
  site.Serve("/popup.htm", kNextPage);
  site.Serve("/tracker.htm", kTrackerPage);

  test::DesktopRun run("tests/desktop/trust_course", {});
  // Links out of the course folder: to the computer's files and to the
  // learners' records.
  std::filesystem::create_directory_symlink("/etc", run.folder() + "/outlink");
  const std::string data = run.home() + "/e-Learning/TRUST.coursedata";
  std::filesystem::create_directories(data);
  std::filesystem::create_directory_symlink(data, run.folder() + "/datalink");
  std::ofstream(run.folder() + "/secret.txt") << "secret";
  const std::string user = "anonymous_iusr_localmachine_x86";
  ASSERT_TRUE(StartCourse(run, user));
  auto in_course = [&](const QString& js) { return InCourse(run, js); };
  const auto record_before = run.Record(user);

  // A course page reads its own course and nothing else.
  struct Read {
    const char* url;
    bool allowed;
  } reads[] = {
      {"mirvane://content/ok.txt", true},
      {"file:///etc/hostname", false},
      {"file:///etc/passwd", false},
      {"mirvane://data/tracking/anonymous_iusr_localmachine_x86.tracking", false},
      {"mirvane://data/mirvane.ini", false},
      {"mirvane://content/datalink/tracking/anonymous_iusr_localmachine_x86.tracking", false},
      {"mirvane://content/outlink/hostname", false},
      {"mirvane://content/OUTLINK/passwd", false},
      {"mirvane://content/%2e%2e/etc/hostname", false},
      {"mirvane://content/..%2f..%2fetc/hostname", false},
      {"mirvane://content/..%5c..%5cetc%5chostname", false},
  };
  const std::string outside_text = site.Address("/next.htm").toStdString();
  std::vector<Read> all(std::begin(reads), std::end(reads));
  all.push_back({outside_text.c_str(), false});  // an outside site, by cross-origin rules
  for (const Read& r : all) {
    QString got = in_course(QString("w.read('%1')").arg(r.url)).toString();
    if (r.allowed) {
      EXPECT_TRUE(got.startsWith("read:")) << r.url << " " << got.toStdString();
    } else {
      EXPECT_EQ(got.toStdString(), "refused") << r.url;
    }
  }
  // A frame sent to a file of the computer shows nothing of it.
  in_course("(w.document.getElementById('probe').src='file:///etc/hostname', 1)");
  QTest::qWait(500);
  EXPECT_EQ(in_course("w.frames['probe'].location.href").toString().toStdString(), "about:blank");

  // The course opens an outside site in a frame.
  in_course(QString("(w.document.getElementById('outside').src='%1', 1)").arg(site.Address("/outside.htm")));
  ASSERT_TRUE(run.WaitFor([&] { return site.reports.count("arrived") > 0; }))
      << site.requested.join(" ").toStdString();
  ASSERT_TRUE(run.WaitFor([&] { return site.reports.count("xhr") && site.reports.count("image"); }));
  QTest::qWait(1000);
  EXPECT_EQ(site.reports["prompt"], QStringList{"cancel"});
  EXPECT_EQ(site.reports["xhr"], QStringList{"refused"});
  EXPECT_EQ(site.reports["image"], QStringList{"refused"});
  EXPECT_EQ(site.reports["arrived"], QStringList{"?savenotes(%22outside%20plain%20address%22)"});
  EXPECT_EQ(site.reports["layer"], QStringList{"undefined undefined undefined undefined undefined undefined undefined undefined"});
  EXPECT_EQ(site.reports["detection"], QStringList{"none none"});
  EXPECT_EQ(site.reports["margin"], QStringList{"8px"});
  EXPECT_EQ(site.reports["dialog"], QStringList{"refused"});
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(window->isVisible() && qobject_cast<QDialog*>(window) != nullptr) << "an outside page opened a dialog";
  }
  EXPECT_EQ(run.Record(user), record_before) << "an outside page changed the learner's record";
  EXPECT_EQ(in_course("w.location.pathname").toString().toStdString(), "/course.htm")
      << "an outside page moved the course";
  EXPECT_EQ(run.Eval("frmMain", "wbContent", "location.href").toString().toStdString(),
            "mirvane://content/qxlaunch.htm");
  auto* processes = dynamic_cast<test::RecordingHostProcesses*>(&run.app().platform.processes);
  ASSERT_NE(processes, nullptr);
  EXPECT_TRUE(processes->web_addresses.empty()) << "an outside page opened " << processes->web_addresses.front();

  // The course's own commands still work beside the outside frame, a plain
  // command address included.
  in_course("(w.say('savenotes(\"the course\\'s own\")'), 1)");
  ASSERT_TRUE(run.WaitFor([&] { return run.RecordValue(user, "notes") == "\"the course's own\""; }))
      << run.RecordValue(user, "notes");
  in_course("(w.location.href='savenotes(plain)', 1)");
  ASSERT_TRUE(run.WaitFor([&] { return run.RecordValue(user, "notes") == "plain"; }))
      << run.RecordValue(user, "notes");
  QTest::qWait(300);
  EXPECT_EQ(in_course("w.location.pathname").toString().toStdString(), "/course.htm")
      << "a cancelled command address loaded";

  // An outside address the course opens in a new window goes to the
  // system's web browser; the course stays. So does one it opens as a
  // modal dialog, which answers nothing.
  in_course(QString("(w.open('%1'), 1)").arg(site.Address("/from-course.htm")));
  ASSERT_TRUE(run.WaitFor([&] { return !processes->web_addresses.empty(); }));
  EXPECT_EQ(processes->web_addresses, std::vector<std::string>{site.Address("/from-course.htm").toStdString()});
  EXPECT_EQ(in_course(QString("typeof w.showModalDialog('%1')").arg(site.Address("/dialog.htm"))).toString().toStdString(),
            "undefined");
  EXPECT_EQ(processes->web_addresses.back(), site.Address("/dialog.htm").toStdString());
  EXPECT_EQ(site.requested.filter("/dialog.htm").size(), 0) << "the player loaded an outside dialog";

  // The player's answers are written only into the course's documents: with
  // an outside page in the tracking frame, the progress string and the notes
  // do not reach it.
  run.Eval("frmMain", "wbContent",
           QString("(window.frames['tracker'].location.href='%1', 1)").arg(site.Address("/tracker.htm")));
  ASSERT_TRUE(run.WaitFor([&] { return site.reports.count("body") > 0; }));
  in_course("(w.location.href='trackingdata.htm', 1)");
  ASSERT_TRUE(run.WaitFor([&] { return in_course("w.location.pathname").toString() == "/trackingdata.htm"; }));
  in_course("(w.location.href='javascript:loadnotes()', 1)");
  QTest::qWait(1000);
  for (const QString& body : site.reports["body"]) EXPECT_EQ(body.toStdString(), "outside");
  for (const QString& title : site.reports["title"]) EXPECT_EQ(title.toStdString(), "");
  EXPECT_EQ(run.Eval("frmMain", "wbContent", "document.title").toString().toStdString(), "plain")
      << "the notes reach the course's own top page";
}


// An outside page that wants the program's emulator, and then plays a movie
// in an emulator of its own whose every address aims at the player.
const char* kOutsideMoviePage = R"HTML(<html><head></head><body>
<p>An outside page with a movie.</p>
<script>
function report(name, value) {
  new Image().src = '/report?' + encodeURIComponent(name) + '=' + encodeURIComponent(value);
}
// Neither the Flash glue nor the fetch route is put into it.
report('glue', typeof window.__mirvaneAssign + ' ' + /\[native code\]/.test(String(window.fetch)) + ' ' +
              typeof window.__mirvaneOpen);
var PROGRAMS = 'mirvane://flash/ruffle.js';
try {
  var x = new XMLHttpRequest();
  x.open('GET', PROGRAMS, false);
  x.send();
  report('xhr', 'read:' + x.status + ':' + x.responseText.length);
} catch (e) { report('xhr', 'refused'); }
fetch(PROGRAMS).then(function (r) { return r.text(); })
  .then(function (t) { report('fetch', 'read:' + t.length); }, function () { report('fetch', 'refused'); });
// Its own copy of the emulator, served by the site itself.
function own() {
  window.RufflePlayer = {config: {publicPath: '/ruffle/', autoplay: 'on', splashScreen: false,
                                  unmuteOverlay: 'hidden', allowScriptAccess: true, openUrlMode: 'allow'}};
  var s = document.createElement('script');
  s.src = '/ruffle/ruffle.js';
  s.onload = function () {
    var player = window.RufflePlayer.newest().createPlayer();
    player.onFSCommand = function (command, args) { report('fscommand', command + ' ' + args); return true; };
    document.body.appendChild(player);
    player.ruffle().load({url: '/outside.swf', allowScriptAccess: true});
  };
  document.head.appendChild(s);
}
var script = document.createElement('script');
script.src = PROGRAMS;
script.onload = function () { report('script', 'loaded ' + typeof window.RufflePlayer); own(); };
script.onerror = function () { report('script', 'refused'); own(); };
document.head.appendChild(script);
</script></body></html>)HTML";

TEST(TrustTest, OutsidePagesGetNeitherTheEmulatorNorThePlayerThroughAMovieAndCoursesCannotShadowIt) {
  if (!FlashEmulatorInstalled()) GTEST_SKIP() << "built without the Flash emulator";
  test::DesktopRun run("tests/desktop/trust_course", {});
  OutsideSite site;
  site.Serve("/flash.htm", kOutsideMoviePage);
  QDir emulator(FlashEmulatorFolder());
  for (const QString& name : emulator.entryList(QDir::Files)) {
    QFile file(emulator.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    site.ServeFile("/ruffle/" + name, file.readAll(),
                   name.endsWith(".wasm") ? "application/wasm" : "text/javascript");
  }
  QFile movie(QString::fromStdString(run.folder() + "/outside.swf"));
  ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
  site.ServeFile("/outside.swf", movie.readAll(), "application/x-shockwave-flash");

  const std::string user = "anonymous_iusr_localmachine_x86";
  ASSERT_TRUE(StartCourse(run, user));
  auto in_course = [&](const QString& js) { return InCourse(run, js); };
  const auto record_before = run.Record(user);

  // The course's files named as the emulator's (ruffle.js, ruffle/ruffle.js,
  // flash/ruffle.js) are the course's; the emulator's host serves the
  // program's own, to the course's pages.
  QFile installed(FlashEmulatorFolder() + "/ruffle.js");
  ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
  const QString program = "read:" + QString::fromUtf8(PatchEmulatorScript(installed.readAll()));
  for (const char* address : {"mirvane://flash/ruffle.js", "mirvane://FLASH/ruffle.js"}) {
    EXPECT_TRUE(in_course(QString("w.read('%1')").arg(address)).toString() == program) << address;
  }
  for (const char* address : {"mirvane://content/ruffle.js", "mirvane://content/ruffle/ruffle.js",
                              "mirvane://content/flash/ruffle.js"}) {
    EXPECT_TRUE(in_course(QString("w.read('%1')").arg(address)).toString().contains("__shadow")) << address;
  }
  for (const char* address : {"mirvane://flash/ruffle%2Fruffle.js", "mirvane://flash/flash/ruffle.js",
                              "mirvane://flash/..%2Fruffle.js"}) {
    EXPECT_FALSE(in_course(QString("w.read('%1')").arg(address)).toString().contains("__shadow")) << address;
  }

  // The outside page in the course's frame.
  const size_t trace_from = test::BrowserTrace().size();
  in_course(QString("(w.document.getElementById('outside').src='%1', 1)").arg(site.Address("/flash.htm")));
  ASSERT_TRUE(run.WaitFor([&] { return site.reports.count("script") && site.reports.count("fetch"); }))
      << site.requested.join(" ").toStdString();
  EXPECT_EQ(site.reports["glue"], QStringList{"undefined true undefined"});
  EXPECT_EQ(site.reports["xhr"], QStringList{"refused"});
  EXPECT_EQ(site.reports["fetch"], QStringList{"refused"});
  EXPECT_EQ(site.reports["script"], QStringList{"refused"});
  // Its own emulator plays its movie (which says so first), and the movie's
  // script addresses, with and without a target, change nothing.
  ASSERT_TRUE(run.WaitFor([&] { return site.reports.count("fscommand") > 0; }, 30000))
      << site.requested.join(" ").toStdString();
  EXPECT_EQ(site.reports["fscommand"], QStringList{"ran outside"});
  QTest::qWait(1500);
  EXPECT_EQ(run.Record(user), record_before) << "an outside movie changed the learner's record";
  EXPECT_EQ(in_course("w.location.pathname").toString().toStdString(), "/course.htm")
      << "an outside movie moved the course";
  EXPECT_EQ(run.Eval("frmMain", "wbContent", "location.href").toString().toStdString(),
            "mirvane://content/qxlaunch.htm");
  for (size_t i = trace_from; i < test::BrowserTrace().size(); ++i) {
    EXPECT_EQ(test::BrowserTrace()[i].find("movie"), std::string::npos) << test::BrowserTrace()[i];
  }

  // A course page's movie plays in the program's emulator, not in the
  // course's file of the same name.
  in_course("(w.location.href='movie.htm', 1)");
  ASSERT_TRUE(run.WaitFor([&] { return in_course("w.heard").toString() == "ran own"; }, 30000))
      << in_course("w.heard").toString().toStdString();
  EXPECT_EQ(in_course("typeof w.__shadow + ' ' + Array.prototype.map.call("
                      "w.document.querySelectorAll('script[src]'), function (s) { return s.src; }).join(' ')")
                .toString()
                .toStdString(),
            "undefined mirvane://flash/ruffle.js");
}

// An outside page in a course frame that wants the compiled program the
// course's pages start their emulator from (its address after the "#").
const char* kOutsideProgramPage = R"HTML(<html><body>
<p>An outside page that wants the compiled program.</p>
<script>
function report(name, value) {
  new Image().src = '/report?' + encodeURIComponent(name) + '=' + encodeURIComponent(value);
}
var PROGRAM = decodeURIComponent(location.hash.slice(1));
report('own', typeof window.__mirvaneFlashProgram);
['top', 'parent'].forEach(function (name) {
  try {
    var holder = window[name].__mirvaneFlashProgram;
    holder.program(function (module) { report(name, 'got ' + typeof module); });
    report(name, 'reached');
  } catch (e) { report(name, 'refused'); }
});
[PROGRAM, 'mirvane://flash/'].forEach(function (address, i) {
  try {
    var x = new XMLHttpRequest();
    x.open('GET', address, false);
    x.send();
    report('read' + i, 'read:' + x.status);
  } catch (e) { report('read' + i, 'refused'); }
});
report('done', '1');
</script></body></html>)HTML";

TEST(TrustTest, TheCompiledProgramIsTheProgramsOwnAndOutsidePagesGetNoneOfIt) {
  if (FlashProgramAddress().isEmpty()) GTEST_SKIP() << "built without the Flash emulator";
  const QString program = FlashProgramAddress();
  test::DesktopRun run("tests/desktop/trust_course", {});
  // The course's own files named as the program stand in for nothing.
  const std::string name = program.section('/', -1).toStdString();
  std::filesystem::create_directories(run.folder() + "/flash");
  for (const std::string& path : {run.folder() + "/" + name, run.folder() + "/flash/" + name}) {
    std::ofstream(path) << "not the program";
  }
  OutsideSite site;
  site.Serve("/program.htm", kOutsideProgramPage);
  const std::string user = "anonymous_iusr_localmachine_x86";
  ASSERT_TRUE(StartCourse(run, user));
  auto in_course = [&](const QString& js) { return InCourse(run, js); };

  // Every course document holds the program's holder, made before the
  // page's scripts; they cannot replace, remove or change it.
  const QString replace =
      "(function(w){var h=w.__mirvaneFlashProgram;"
      "try{w.__mirvaneFlashProgram={program:function(c){c(null);}};}catch(e){}"
      "try{Object.defineProperty(w,'__mirvaneFlashProgram',{value:1});}catch(e){}"
      "try{delete w.__mirvaneFlashProgram;}catch(e){}"
      "try{h.program=function(c){c(null);};h.start=null;}catch(e){}"
      "return typeof h+' '+(w.__mirvaneFlashProgram===h)+' '+Object.isFrozen(h)+' '+typeof h.program;})(%1)";
  EXPECT_EQ(in_course(replace.arg("w")).toString().toStdString(), "object true true function");
  EXPECT_EQ(in_course(replace.arg("w.top")).toString().toStdString(), "object true true function");
  // Its keeper's document is the program's own: no page reads it.
  EXPECT_EQ(in_course("w.read('mirvane://flash/')").toString().toStdString(), "refused");

  // An outside page in the course's frame reaches none of it.
  in_course(QString("(w.document.getElementById('outside').src='%1#%2', 1)")
                .arg(site.Address("/program.htm"), QString(QUrl::toPercentEncoding(program))));
  ASSERT_TRUE(run.WaitFor([&] { return site.reports.count("done") > 0; })) << site.requested.join(" ").toStdString();
  QTest::qWait(500);
  EXPECT_EQ(site.reports["own"], QStringList{"undefined"});
  EXPECT_EQ(site.reports["top"], QStringList{"refused"});
  EXPECT_EQ(site.reports["parent"], QStringList{"refused"});
  EXPECT_EQ(site.reports["read0"], QStringList{"refused"});
  EXPECT_EQ(site.reports["read1"], QStringList{"refused"});

  // The course's movie plays in the program's emulator, from the program's
  // own compiled program, after all that.
  in_course("(w.location.href='movie.htm', 1)");
  ASSERT_TRUE(run.WaitFor([&] { return in_course("w.heard").toString() == "ran own"; }, 30000))
      << in_course("w.heard").toString().toStdString();
}

}  // namespace
}  // namespace mirvane
