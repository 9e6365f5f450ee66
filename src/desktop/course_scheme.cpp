#include "desktop/course_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "desktop/alpha_filters.h"
#include "desktop/flash_emulator.h"
#include "platform/text.h"

namespace mirvane {

namespace {

// Separators both ways and no case, as the program's path texts compare.
std::string Comparable(std::string_view path) { return LCase(Replace(path, "\\", "/")); }

QByteArray MimeTypeOf(const std::string& path) {
  std::string lower = LCase(path);
  auto ends = [&](const char* suffix) { return EndsWith(lower, suffix); };
  if (ends(".htm") || ends(".html")) return "text/html";
  if (ends(".css")) return "text/css";
  if (ends(".js")) return "text/javascript";
  if (ends(".xml") || ends(".xsl")) return "text/xml";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".gif")) return "image/gif";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".mp3")) return "audio/mpeg";
  if (ends(".wav")) return "audio/wav";
  if (ends(".mp4")) return "video/mp4";
  if (ends(".swf")) return "application/x-shockwave-flash";
  return "application/octet-stream";
}

}  // namespace

void RegisterCourseScheme() {
  QWebEngineUrlScheme scheme(kCourseScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl CourseUrlFor(const App& app, const std::string& address) {
  std::string lower = LCase(address);
  std::size_t colon = lower.find(':');
  // "javascript:", "http://", "mirvane://": an address, not a path text. A
  // drive letter ("C:") is one character before its colon.
  if (colon != std::string::npos && colon > 1) return QUrl(QString::fromStdString(address));
  const std::string path = Comparable(address);
  for (const auto& [folder, host] : {std::pair{app.ContentFolder, kContentHost}, std::pair{app.DataFolder, kDataHost}}) {
    std::string base = Comparable(folder);
    if (!base.empty() && base.back() != '/') base += '/';
    if (base.empty() || !path.starts_with(base)) continue;
    std::string rest = Replace(address.substr(base.size()), "\\", "/");
    QUrl url;
    url.setScheme(kCourseScheme);
    url.setHost(host);
    url.setPath("/" + QString::fromStdString(rest));
    return url;
  }
  return {};
}

std::string CoursePathFor(const App& app, const QUrl& url) {
  std::string folder;
  if (url.host() == kContentHost) {
    folder = app.ContentFolder;
  } else if (url.host() == kDataHost) {
    folder = app.DataFolder;
  } else {
    return {};
  }
  std::string rest = url.path(QUrl::FullyDecoded).toStdString();
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  // Nothing above the served folders is ever reached, nor another drive.
  std::string padded = "/" + Replace(rest, "\\", "/") + "/";
  if (padded.find("/../") != std::string::npos || rest.find(':') != std::string::npos) return {};
  return folder + Replace(rest, "/", "\\");
}

QByteArray WithTrustedTypesPolicy(const QByteArray& html) {
  static const QByteArray kPolicy =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"require-trusted-types-for 'script'\">";
  QByteArray lower = html.left(4096).toLower();
  int head = lower.indexOf("<head");
  if (head >= 0) {
    int end = lower.indexOf('>', head);
    if (end >= 0) {
      QByteArray out = html;
      out.insert(end + 1, kPolicy);
      return out;
    }
  }
  // No head: the element goes first, and the parser puts it in the head.
  return kPolicy + html;
}

bool MayRead(const App& app, FileSystem& files, const QUrl& url, const QUrl& initiator,
             const std::string& path) {
  // The program itself (no initiator) opens both folders. Course pages read
  // the content folder; the review window's pages, made from the course's
  // screens, read their own folder and the content folder.
  const QString from = initiator.isEmpty() ? QString() : initiator.scheme() + "://" + initiator.host();
  const QString content = CourseOrigin(kContentHost);
  const QString data = CourseOrigin(kDataHost);
  const bool program = initiator.isEmpty();
  if (url.host() == kContentHost) {
    if (!program && from != content && from != data) return false;
    // A data folder placed inside the content folder stays the learners' own.
    if (!app.DataFolder.empty() && files.LiesWithin(app.DataFolder, path)) return false;
    return files.LiesWithin(app.ContentFolder, path);
  }
  if (url.host() == kDataHost) {
    if (!program && from != data) return false;
    // Only the review window's pages (a screen page beside the folders, the
    // review files): never the learners' records, their comments, the
    // settings copy or the tester's marker.
    std::string rest = Comparable(path.substr(std::min(path.size(), app.DataFolder.size())));
    bool screen_page = rest.find('/') == std::string::npos &&
                       (EndsWith(rest, ".htm") || EndsWith(rest, ".html"));
    if (!screen_page && !rest.starts_with("issues/")) return false;
    return files.LiesWithin(app.DataFolder, path);
  }
  return false;
}

void CourseSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  // The emulator's files come from the installation, on a host of their own.
  if (job->requestUrl().host() == kFlashHost) return ServeFlashEmulator(job);
  const QUrl url = job->requestUrl();
  if (url.host() == kDialogHost) {
    if (open_dialog_) {
      open_dialog_(job);
    } else {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
    return;
  }
  if (url.host() == kDroppedHost) {
    // A navigation the player cancelled after it had begun: aborted, the
    // frame keeps what it shows.
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
    return;
  }
  if (app_ == nullptr) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  std::string path = CoursePathFor(*app_, url);
  FileSystem& files = app_->platform.files;
  if (path.empty() || !MayRead(*app_, files, url, job->initiator(), path)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  FileRead read = files.ReadFile(path);
  if (read.status != FileStatus::Ok) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray bytes = QByteArray::fromStdString(read.bytes);
  QByteArray mime = MimeTypeOf(path);
  if (mime == "text/html") bytes = WithTrustedTypesPolicy(bytes);
  if (mime == "text/css") bytes = WithAlphaFilterOpacity(bytes);
  auto* buffer = new QBuffer(job);
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  job->reply(mime, buffer);
}

}  // namespace mirvane
