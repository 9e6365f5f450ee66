// The engine's own floor for the desktop benchmark: a bare Qt WebEngine page
// that does what the player's pages do to reach it, a synchronous prompt
// answered by the program, or that loads the same course page as the player,
// over the whole screen as the player shows it. Prints one line per figure:
//   load MS                   from the start of the program to the page's load
//   prompt MEDIAN P99 MAX     milliseconds of 2,000 prompt round trips
//   frames300 MEDIAN P99 MAX  1,000 more with 300 frames in the page (--frames)
// and keeps running (for a memory measurement) until it is ended, unless
// --exit is given (then it ends once the round trips are done, or after 20 s).
//   mirvane-bare-engine [--exit] [--frames]   the prompt round trips
//   mirvane-bare-engine [--exit] --page FILE  a course page, nothing else
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Page : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  bool exit_when_done = false;

 protected:
  bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString* result) override {
    if (message == "bench") {
      *result = "go";
      return true;
    }
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                const QString&) override {
    if (message == "bench end") {
      if (exit_when_done) QTimer::singleShot(0, qApp, &QApplication::quit);
      return;
    }
    if (message.startsWith("bench ")) {
      std::printf("%s\n", qPrintable(message.mid(6)));
      std::fflush(stdout);
    }
  }
};

constexpr char kPage[] = R"(<!DOCTYPE html><html><body><p>Bare engine</p><script>
function stats(t) { t.sort(function(a,b){return a-b;});
  return t[Math.floor(t.length/2)].toFixed(3)+' '+t[Math.min(t.length-1,Math.floor(t.length*0.99))].toFixed(3)+' '+t[t.length-1].toFixed(3); }
function round(n) { var t = [];
  for (var i = 0; i < n; i++) { var s = performance.now(); prompt('bench', 'javascript:void(0)'); t.push(performance.now() - s); }
  return stats(t); }
window.addEventListener('load', function () {
  console.log('bench loaded');
  setTimeout(function () {
    console.log('bench prompt ' + round(2000));
    if (!FRAMES) { console.log('bench end'); return; }
    var loaded = 0;
    for (var i = 0; i < 300; i++) {
      var f = document.createElement('iframe'); f.style.width = '4px'; f.style.height = '4px';
      f.onload = function () { if (++loaded === 300) setTimeout(function () { console.log('bench frames300 ' + round(1000)); console.log('bench end'); }, 50); };
      f.srcdoc = '<p>' + i + '</p>'; document.body.appendChild(f);
    }
  }, 200);
});
</script></body></html>)";

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  bool exit_after = false, frames = false;
  QString file;
  for (int i = 1; i < argc; ++i) {
    exit_after = exit_after || std::strcmp(argv[i], "--exit") == 0;
    frames = frames || std::strcmp(argv[i], "--frames") == 0;
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) file = QString::fromLocal8Bit(argv[++i]);
  }
  // As the player: Chromium's sandbox cannot run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication application(argc, argv);
  QWebEngineProfile profile;
  QWebEngineView view;
  auto* page = new Page(&profile, &view);
  view.setPage(page);
  page->exit_when_done = exit_after;
  if (file.isEmpty()) {
    view.resize(1024, 700);
  } else {
    // A course's pages fill the screen in the player.
    view.setGeometry(view.screen()->geometry());
  }
  view.show();
  QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool) {
    std::printf("load %lld\n", static_cast<long long>(since_start.elapsed()));
    std::fflush(stdout);
  });
  if (file.isEmpty()) {
    page->setHtml(QString::fromUtf8(kPage).replace("FRAMES", frames ? "true" : "false"),
                  QUrl("https://bench.invalid/"));
  } else {
    page->load(QUrl::fromLocalFile(file));
  }
  if (exit_after) QTimer::singleShot(20000, &application, &QApplication::quit);
  return application.exec();
}
