// What the player's page scripts add to a page's load, for
// scripts/bench-flash.sh: the same course page loaded again and again, in
// turn, into profiles that differ only in the script every frame gets:
//   engine     nothing
//   bridge     the bridge alone (js/bridge.js)
//   layer      the bridge and the compatibility layer for the old control's
//              scripting (js/compat_layer.js)
//   installed  what the player puts into every frame with the Flash emulator
//              installed: the layer, the fetch route and the Flash glue
// Pages are served from FOLDER at mirvane://content/, the course's origin,
// so the scripts run as they do in the player. Each load is timed by the
// page itself, from the start of its navigation to the end of its load
// event (and to its DOMContentLoaded), and the processor time the load
// took in the page's renderer and the program together; one line per
// variant:
//   VARIANT load MEDIAN P90 dom MEDIAN P90 cpu MEDIAN P90   (milliseconds, RUNS loads)
//   mirvane-page-bench FOLDER PAGE [RUNS]
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "desktop/course_scheme.h"
#include "desktop/desktop_platform.h"
#include "desktop/flash_emulator.h"
#include "desktop/page_constants.h"
#include "desktop/page_scripts.h"

namespace {

// The files of FOLDER at mirvane://content/.
class Files : public QWebEngineUrlSchemeHandler {
 public:
  explicit Files(QString folder) : folder_(std::move(folder)) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    QFile file(folder_ + job->requestUrl().path());
    if (job->requestUrl().host() != mirvane::kContentHost || !file.open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    const QString name = file.fileName().toLower();
    QByteArray type = "application/octet-stream";
    if (name.endsWith(".htm") || name.endsWith(".html")) type = "text/html";
    if (name.endsWith(".css")) type = "text/css";
    if (name.endsWith(".js")) type = "text/javascript";
    if (name.endsWith(".xml")) type = "text/xml";
    if (name.endsWith(".svg")) type = "image/svg+xml";
    auto* buffer = new QBuffer(job);
    buffer->setData(file.readAll());
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
  }

 private:
  QString folder_;
};

// Answers the page scripts' messages as the player does, without a dialog.
class Page : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString* result) override {
    if (!message.startsWith(mirvane::kPromptMark)) return false;
    *result = "cancel";
    return true;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// The processor time the threads of a process have had so far, in
// milliseconds (the scheduler's own count, in nanoseconds): what a load
// costs, which the machine's other work does not lengthen as it does the
// time the load takes.
double CpuMs(qint64 pid) {
  double total = 0;
  const QDir tasks(QString("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(tasks.filePath(task) + "/schedstat");
    if (stat.open(QIODevice::ReadOnly)) total += stat.readAll().split(' ').value(0).toDouble() / 1e6;
  }
  return total;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mirvane-page-bench FOLDER PAGE [RUNS]\n");
    return 2;
  }
  // As the program: the engine's sandbox cannot run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  mirvane::SetEngineSwitches();
  mirvane::AddFlashEngineSwitches();
  mirvane::RegisterCourseScheme();
  QApplication application(argc, argv);
  mirvane::InitDesktopResources();
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QUrl url(QString("%1://%2/%3").arg(mirvane::kCourseScheme, mirvane::kContentHost, argv[2]));
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;

  // One profile and one view for all: the variants differ in nothing but
  // the script, set before each load (the engine reads it at each new document).
  struct Variant {
    const char* name = "";
    QString script;
    std::vector<double> load, dom, cpu;
  };
  std::vector<Variant> variants(4);
  variants[0].name = "engine";
  variants[1].name = "bridge";
  variants[1].script = mirvane::PageScript({"bridge.js"}, "__mirvanePage");
  variants[2].name = "layer";
  variants[2].script = mirvane::PageScript({"bridge.js", "compat_layer.js"}, "__mirvanePage");
  variants[3].name = "installed";
  variants[3].script = mirvane::CoursePageScript(true);
  auto* profile = new QWebEngineProfile(&application);
  profile->installUrlSchemeHandler(mirvane::kCourseScheme, new Files(folder));
  auto* view = new QWebEngineView;
  view->setPage(new Page(profile, view));
  view->resize(1024, 700);
  view->show();
  auto use = [&](const Variant& v) {
    profile->scripts()->clear();
    if (v.script.isEmpty()) return;
    QWebEngineScript script;
    script.setSourceCode(v.script);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    profile->scripts()->insert(script);
  };

  auto wait = [](QWebEngineView* view, auto&& start) {
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    start();
    loop.exec();
  };
  // The page's own timing of its load: [load, DOMContentLoaded] ms.
  auto timing = [](QWebEngineView* view) {
    QVariantList out;
    for (int tries = 0; tries < 100 && out.size() != 2; ++tries) {
      QEventLoop loop;
      view->page()->runJavaScript(
          "(function(){var n=performance.getEntriesByType('navigation')[0];"
          "return n&&n.loadEventEnd>0?[n.loadEventEnd,n.domContentLoadedEventEnd]:null;})()",
          [&](const QVariant& v) {
            out = v.toList();
            loop.quit();
          });
      loop.exec();
      if (out.size() == 2) break;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);  // the load event has not ended yet
      loop.exec();
    }
    return out;
  };

  // Loads of each first, not counted: the engine warms up. Then the
  // variants in turn, each round starting with another one.
  for (int i = 0; i < 3; ++i) {
    for (Variant& v : variants) {
      use(v);
      wait(view, [&] { view->load(url); });
    }
  }
  for (int i = 0; i < runs; ++i) {
    for (std::size_t k = 0; k < variants.size(); ++k) {
      Variant& v = variants[(i + k) % variants.size()];
      use(v);
      wait(view, [&] { view->load(QUrl("about:blank")); });
      const qint64 renderer = view->page()->renderProcessPid();
      const double before = CpuMs(renderer) + CpuMs(QCoreApplication::applicationPid());
      wait(view, [&] { view->load(url); });
      const double after = CpuMs(renderer) + CpuMs(QCoreApplication::applicationPid());
      const QVariantList t = timing(view);
      if (t.size() != 2) continue;
      v.load.push_back(t[0].toDouble());
      v.dom.push_back(t[1].toDouble());
      v.cpu.push_back(after - before);
    }
  }
  for (const Variant& v : variants) {
    std::printf("%s load %.2f %.2f dom %.2f %.2f cpu %.2f %.2f (%zu loads)\n", v.name, Quantile(v.load, 0.5),
                Quantile(v.load, 0.9), Quantile(v.dom, 0.5), Quantile(v.dom, 0.9), Quantile(v.cpu, 0.5),
                Quantile(v.cpu, 0.9), v.load.size());
  }
  delete view;
  return 0;
}
