#include "desktop/web_browser.h"

#include <QEventLoop>
#include <algorithm>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QThread>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

#include "desktop/browser_trace.h"
#include "desktop/course_scheme.h"
#include "desktop/page_constants.h"
#include "desktop/page_messages.h"

namespace mirvane {

namespace {

QString JsString(const std::string& text) {
  QString s = QString::fromStdString(text);
  QString out = "\"";
  for (QChar c : s) {
    switch (c.unicode()) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0x2028: out += "\\u2028"; break;
      case 0x2029: out += "\\u2029"; break;
      case '<': out += "\\x3c"; break;
      default:
        if (c.unicode() < 0x20) {
          out += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// A script that runs `body` with `d` bound to the document of `w` only when
// that document is the course's own: nothing of the learner is ever written
// into outside content.
QString InCourseDocument(const QString& w, const QString& body) {
  // Reading the origin of a document of another origin throws: it is no
  // document of the course, and nothing is written.
  return QString("(function(){var w=%1;if(!w)return;var o;try{o=w.location.origin;}catch(e){return;}"
                 "if(o!=='%3'&&o!=='%4')return;var d=w.document;%2})();")
      .arg(w, body, CourseOrigin(kContentHost), CourseOrigin(kDataHost));
}

}  // namespace

bool IsCourseOrigin(const QUrl& origin) {
  return origin.scheme() == kCourseScheme &&
         (origin.host() == kContentHost || origin.host() == kDataHost);
}

bool IsOutsideAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ws" ||
         scheme == "wss" || scheme == "mailto";
}

QUrl DroppedNavigationUrl() { return QUrl(CourseOrigin(kDroppedHost) + "/"); }

CoursePage::CoursePage(QWebEngineProfile* profile, QObject* parent, WebBrowser& owner, bool popup)
    : QWebEnginePage(profile, parent), owner_(&owner), popup_(popup) {
  gate_ = new RequestGate(*this);
  setUrlRequestInterceptor(gate_);
}

void CoursePage::RequestGate::interceptRequest(QWebEngineUrlRequestInfo& info) {
  // The engine asks on the thread of the page; anywhere else nothing of the
  // player may run, and a deferred navigation is not let through.
  if (QThread::currentThread() != page_.thread()) {
    if (IsOutsideAddress(info.requestUrl())) return;
    info.block(true);
    return;
  }
  if (page_.owner_ != nullptr) page_.owner_->OnRequest(info, page_.popup_);
}

bool CoursePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  if (owner_ == nullptr) return false;  // a window that is gone opens nothing
  if (popup_) {
    // The engine gives a new window a page of its own after createWindow:
    // the gate goes with it before its first request.
    setUrlRequestInterceptor(gate_);
    return owner_->OnPopupNavigation(this, url);
  }
  return owner_->OnNavigation(url, is_main_frame);
}

bool CoursePage::javaScriptPrompt(const QUrl& origin, const QString& message,
                                  const QString& default_value, QString* result) {
  const QString mark(kPromptMark);
  if (!message.startsWith(mark)) {
    return QWebEnginePage::javaScriptPrompt(origin, message, default_value, result);
  }
  // A marked prompt is never shown. The player answers only its course.
  *result = "cancel";
  if (owner_ == nullptr) return true;
  if (!IsCourseOrigin(origin)) {
    TraceBrowser("refused",
                 (origin.toString() + " " + message.mid(mark.size()) + " " + default_value).toStdString());
    return true;
  }
  namespace m = page_message;
  const QString what = message.mid(mark.size());
  if (what == m::kNavigate) {
    *result = owner_->OnScriptAddress(default_value.toStdString()) ? "go" : "cancel";
  } else if (what == m::kComplete) {
    owner_->OnComplete(default_value.toStdString());
  } else if (what == m::kBody && !popup_) {
    owner_->OnBody(default_value.toStdString());
  } else {
    AnswerPageMessage(what, default_value, result);
  }
  return true;
}

QWebEnginePage* CoursePage::createWindow(WebWindowType) {
  // A window a page opens only carries its address (or its script address,
  // through the bridge) to the player's window; it is never shown.
  if (owner_ == nullptr) return nullptr;
  auto* popup = new CoursePage(profile(), this, *owner_, true);
  owner_->AddPopup(popup);
  QTimer::singleShot(5000, popup, [popup]() { popup->deleteLater(); });
  return popup;
}

WebBrowser::WebBrowser(QWebEngineProfile* profile, QWidget* parent, BrowserHost host)
    : host_(std::move(host)) {
  view_ = new QWebEngineView(parent);
  page_ = new CoursePage(profile, view_, *this, false);
  view_->setPage(page_);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  QObject::connect(page_, &QWebEnginePage::printRequested, view_, [view = view_]() {
    QPrinter printer;
    QPrintDialog dialog(&printer, view);
    if (dialog.exec() == QDialog::Accepted) view->print(&printer);
  });
}

WebBrowser::~WebBrowser() {
  // The view goes with its window, perhaps later than this: its pages must
  // not call back into a browser that is gone.
  if (page_) page_->Orphan();
  for (const auto& popup : popups_) {
    if (popup) popup->Orphan();
  }
}

void WebBrowser::Run(const QString& script) {
  if (page_ != nullptr && view_) page_->runJavaScript(script);
}

void WebBrowser::Navigate(const std::string& address) {
  if (!view_ || !host_.url_for) return;
  QUrl url = host_.url_for(address);
  if (url.isEmpty()) {
    view_->setHtml("<p style=\"font-family:sans-serif\">This address is not part of the course: " +
                   QString::fromStdString(address).toHtmlEscaped() + "</p>");
    return;
  }
  own_navigations_[url.toString()] = address;
  // Starts loading once the caller's event is done, as a browser does.
  QTimer::singleShot(0, view_, [view = view_, url]() {
    if (view) view->load(url);
  });
}

void WebBrowser::SetFrameBodyHtml(int frame, const std::string& html) {
  Run(InCourseDocument(QString("window.frames[%1]").arg(frame),
                       QString("if(d.body)d.body.innerHTML=%1;").arg(JsString(html))));
}

void WebBrowser::SetFrameLocation(int frame, const std::string& address) {
  Run(QString("(function(){var f=window.frames[%1];if(f)f.location.href=%2;})();")
          .arg(frame)
          .arg(JsString(address)));
}

void WebBrowser::SetTitle(const std::string& title) {
  Run(InCourseDocument("window", QString("d.title=%1;").arg(JsString(title))));
}

std::string WebBrowser::BodyHtml() { return body_; }

void WebBrowser::SetItemProperty(const std::string& item, const std::string& property,
                                 const std::string& value) {
  Run(InCourseDocument("window", QString("var n=%1;var e=d.getElementsByName(n)[0]||"
                                         "d.getElementById(n);if(e)e[%2]=%3;")
                                     .arg(JsString(item), JsString(property), JsString(value))));
}

void WebBrowser::Print() { Run("window.print();"); }

bool WebBrowser::Interpret(const QUrl& url) {
  std::string address = url.toString().toStdString();
  auto own = own_navigations_.find(url.toString());
  if (own != own_navigations_.end()) {
    address = own->second;
    own_navigations_.erase(own);
  }
  TraceBrowser("navigate", address);
  return host_.before_navigate ? host_.before_navigate(address) : true;
}

bool WebBrowser::Admit(const QUrl& url, bool main_frame) {
  if (url.scheme() == kCourseScheme) {
    if (main_frame) outside_loaded_ = false;  // a new top document: its frames are new
    return true;
  }
  if (IsOutsideAddress(url)) {
    if (main_frame) {
      // The course stays; the learner reads the outside page in a browser.
      if (host_.open_outside) host_.open_outside(url.toString().toStdString());
      return false;
    }
    outside_loaded_ = true;
    return true;
  }
  // file:, qrc:, the engine's own pages: nothing a course page may show.
  TraceBrowser("refused", url.toString().toStdString());
  return false;
}

bool WebBrowser::OnNavigation(const QUrl& url, bool main_frame) {
  if (url.scheme() == "about" || url.scheme() == "data") return true;
  if (url == DroppedNavigationUrl()) return true;
  if (main_frame && interpreted_.erase(url.toString()) > 0) return Admit(url, main_frame);
  if (outside_loaded_ && !own_navigations_.contains(url.toString())) {
    // The course or the outside frame: the request will tell.
    deferred_.push_back({url, main_frame, false});
    if (deferred_.size() > 256) deferred_.pop_front();
    return true;
  }
  if (!Interpret(url)) return false;
  return Admit(url, main_frame);
}

bool WebBrowser::OnScriptAddress(const std::string& address) {
  TraceBrowser("script", address);
  return host_.before_navigate ? host_.before_navigate(address) : true;
}

void WebBrowser::OnComplete(const std::string& url) {
  TraceBrowser("complete", url);
  if (url == "about:blank") return;
  if (host_.document_complete) host_.document_complete(url);
}

void WebBrowser::OpenFromPopup(const QUrl& url) {
  if (IsOutsideAddress(url)) {
    if (host_.open_outside) host_.open_outside(url.toString().toStdString());
    return;
  }
  if (url.scheme() != kCourseScheme || !view_) {
    TraceBrowser("refused", url.toString().toStdString());
    return;
  }
  // The player has seen this address: its load here is not another.
  interpreted_.insert(url.toString());
  QTimer::singleShot(0, view_, [view = view_, url]() {
    if (view) view->load(url);
  });
}

bool WebBrowser::OnPopupNavigation(CoursePage*, const QUrl& url) {
  if (url.scheme() == "about" || url.isEmpty()) return true;
  if (url == DroppedNavigationUrl()) return true;
  if (outside_loaded_) {
    deferred_.push_back({url, false, true});
    if (deferred_.size() > 256) deferred_.pop_front();
    return true;
  }
  if (Interpret(url)) OpenFromPopup(url);
  return false;
}

void WebBrowser::OnRequest(QWebEngineUrlRequestInfo& info, bool popup) {
  const QUrl url = info.requestUrl();
  const auto type = info.resourceType();
  const bool navigation = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                          type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
  if (!navigation) {
    // Files of the computer are no part of any page.
    if (url.scheme() == "file") info.block(true);
    return;
  }
  auto it = std::find_if(deferred_.begin(), deferred_.end(), [&](const Deferred& d) {
    return d.url == url && d.popup == popup;
  });
  if (it == deferred_.end()) return;  // decided when it was asked for
  Deferred deferred = *it;
  deferred_.erase(it);
  if (!IsCourseOrigin(info.initiator())) {
    // Outside content moves only itself and only to outside content.
    TraceBrowser("refused", (info.initiator().toString() + " " + url.toString()).toStdString());
    if (deferred.popup || !IsOutsideAddress(url) || deferred.main_frame) info.block(true);
    return;
  }
  bool go = Interpret(url);
  if (deferred.popup) {
    if (go) OpenFromPopup(url);
    info.redirect(DroppedNavigationUrl());
    return;
  }
  if (!go || !Admit(url, deferred.main_frame)) info.redirect(DroppedNavigationUrl());
}

}  // namespace mirvane
