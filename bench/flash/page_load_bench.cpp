// What the player's page scripts add to a page's load, for
// scripts/bench-flash.sh: the same course page loaded again and again, in
// turn, into profiles that differ only in the script every frame gets:
//   engine     nothing
//   bridge     the bridge alone (js/bridge.js)
//   layer      the bridge and the compatibility layer for the old control's
//              scripting (js/compat_layer.js)
//   installed  what the player puts into every frame with the Flash emulator
//              installed: the layer, the fetch route and the Flash glue
//   installed again   the same once more, for the measurement's own spread
// Each variant has a profile (and a renderer process) of its own. Pages are
// served from FOLDER at mirvane://content/, the course's origin,
// so the scripts run as they do in the player. Each load is timed by the
// page itself, from the start of its navigation to the end of its load
// event (and to its DOMContentLoaded), and the processor time the load
// took on the main thread of the page's renderer (where its scripts run);
// one line per variant:
//   VARIANT load MEDIAN P90 dom MEDIAN P90 cpu MEDIAN P90   (milliseconds, RUNS loads)
// and what each variant adds to the one before it, as the median of the
// differences between the two within each round:
//   VARIANT over PREVIOUS: load +MS dom +MS cpu +MS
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
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "desktop/alpha_filters.h"
#include "desktop/course_scheme.h"
#include "desktop/desktop_platform.h"
#include "desktop/flash_emulator.h"
#include "desktop/page_constants.h"
#include "desktop/page_scripts.h"

namespace {

// The files of FOLDER at mirvane://content/, as the course's scheme serves them.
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
    // As the player serves them: pages with their policy element, style
    // sheets with the opacity of the old control's filters.
    QByteArray bytes = file.readAll();
    if (type == "text/html") bytes = mirvane::WithTrustedTypesPolicy(bytes);
    if (type == "text/css") bytes = mirvane::WithAlphaFilterOpacity(bytes);
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes);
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

// The processor time the main thread of a process (a renderer's: where its
// pages' scripts, parsing and layout run) has had so far, in milliseconds
// (the scheduler's own count, in nanoseconds): what a load costs there,
// which the machine's other work does not lengthen as it does the time the
// load takes.
double MainThreadMs(qint64 pid) {
  QFile stat(QString("/proc/%1/task/%1/schedstat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  return stat.readAll().split(' ').value(0).toDouble() / 1e6;
}

double Quantile(std::vector<double> v, double q) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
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
  const QUrl url(mirvane::CourseOrigin(mirvane::kContentHost) + "/" + QString(argv[2]));
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;

  // A profile and a view of its own for each variant (so that its script
  // never changes between its loads), all loading in turn.
  struct Variant {
    const char* name = "";
    QString script;
    QWebEngineView* view = nullptr;
    std::vector<double> load, dom, cpu;
  };
  std::vector<Variant> variants(5);
  variants[0].name = "engine";
  variants[1].name = "bridge";
  variants[1].script = mirvane::PageScript({"bridge.js"}, "__mirvanePage");
  variants[2].name = "layer";
  variants[2].script = mirvane::PageScript({"bridge.js", "compat_layer.js"}, "__mirvanePage");
  variants[3].name = "installed";
  variants[3].script = mirvane::CoursePageScript(true);
  // The same again: how far two loads of one script differ here, the floor
  // under which a difference means nothing.
  variants[4].name = "installed again";
  variants[4].script = variants[3].script;
  for (Variant& v : variants) {
    auto* profile = new QWebEngineProfile(&application);
    profile->installUrlSchemeHandler(mirvane::kCourseScheme, new Files(folder));
    if (!v.script.isEmpty()) {
      QWebEngineScript script;
      script.setSourceCode(v.script);
      script.setInjectionPoint(QWebEngineScript::DocumentCreation);
      script.setWorldId(QWebEngineScript::MainWorld);
      script.setRunsOnSubFrames(true);
      profile->scripts()->insert(script);
    }
    v.view = new QWebEngineView;
    v.view->setPage(new Page(profile, v.view));
    v.view->resize(1024, 700);
    v.view->show();
  }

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
    for (Variant& v : variants) wait(v.view, [&] { v.view->load(url); });
  }
  for (int i = 0; i < runs; ++i) {
    for (std::size_t k = 0; k < variants.size(); ++k) {
      Variant& v = variants[(i + k) % variants.size()];
      QWebEngineView* view = v.view;
      wait(view, [&] { view->load(QUrl("about:blank")); });
      const qint64 renderer = view->page()->renderProcessPid();
      const double before = MainThreadMs(renderer);
      wait(view, [&] { view->load(url); });
      const double after = MainThreadMs(renderer);
      const QVariantList t = timing(view);
      // A load without a timing counts as not a number: the rounds stay in step.
      const double nan = std::numeric_limits<double>::quiet_NaN();
      v.load.push_back(t.size() == 2 ? t[0].toDouble() : nan);
      v.dom.push_back(t.size() == 2 ? t[1].toDouble() : nan);
      v.cpu.push_back(t.size() == 2 ? after - before : nan);
    }
  }
  for (const Variant& v : variants) {
    std::printf("%s load %.2f %.2f dom %.2f %.2f cpu %.2f %.2f (%zu loads)\n", v.name, Quantile(v.load, 0.5),
                Quantile(v.load, 0.9), Quantile(v.dom, 0.5), Quantile(v.dom, 0.9), Quantile(v.cpu, 0.5),
                Quantile(v.cpu, 0.9), v.load.size());
  }
  // What each script adds: the median of the differences within each round
  // (the variants of a round load one after the other, so the machine's
  // slower and faster moments fall on both).
  auto added = [](const std::vector<double>& with, const std::vector<double>& without) {
    std::vector<double> d;
    for (std::size_t i = 0; i < with.size() && i < without.size(); ++i) d.push_back(with[i] - without[i]);
    return Quantile(d, 0.5);
  };
  for (std::size_t k = 1; k < variants.size(); ++k) {
    const Variant& a = variants[k];
    const Variant& b = variants[k - 1];
    std::printf("%s over %s: load %+.2f dom %+.2f cpu %+.2f (median of %zu rounds)\n", a.name, b.name,
                added(a.load, b.load), added(a.dom, b.dom), added(a.cpu, b.cpu), a.load.size());
  }
  for (Variant& v : variants) delete v.view;
  return 0;
}
