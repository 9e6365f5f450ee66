// The engine's own floor for the desktop benchmark: a bare Qt WebEngine page
// that does what the player's pages do to reach it, a synchronous prompt
// answered by the program, and loads a page of the same shape as a course's
// launch page. Prints one line per figure:
//   load MS               from the start of the program to the page's load
//   prompt MEDIAN P99 MAX  milliseconds of N prompt round trips
// and keeps running (for a memory measurement) until it is ended, unless
// --exit is given.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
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
    if (message.startsWith("bench ")) {
      std::printf("%s\n", qPrintable(message.mid(6)));
      std::fflush(stdout);
    }
  }
};

constexpr char kPage[] = R"(<!DOCTYPE html><html><body><p>Bare engine</p><script>
function stats(t) { t.sort(function(a,b){return a-b;});
  return t[Math.floor(t.length/2)].toFixed(3)+' '+t[Math.min(t.length-1,Math.floor(t.length*0.99))].toFixed(3)+' '+t[t.length-1].toFixed(3); }
window.addEventListener('load', function () {
  console.log('bench loaded');
  setTimeout(function () {
    var t = [];
    for (var i = 0; i < 2000; i++) { var s = performance.now(); prompt('bench', 'javascript:void(0)'); t.push(performance.now() - s); }
    console.log('bench prompt ' + stats(t));
  }, 200);
});
</script></body></html>)";

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  const bool exit_after = argc > 1 && std::strcmp(argv[1], "--exit") == 0;
  // As the player: Chromium's sandbox cannot run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication application(argc, argv);
  QWebEngineProfile profile;
  QWebEngineView view;
  auto* page = new Page(&profile, &view);
  view.setPage(page);
  view.resize(1024, 700);
  view.show();
  QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool) {
    std::printf("load %lld\n", static_cast<long long>(since_start.elapsed()));
    std::fflush(stdout);
  });
  page->setHtml(QString::fromUtf8(kPage), QUrl("https://bench.invalid/"));
  if (exit_after) QTimer::singleShot(20000, &application, &QApplication::quit);
  return application.exec();
}
