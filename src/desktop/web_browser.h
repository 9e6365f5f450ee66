// The embedded browser over Qt WebEngine.
//
// Every navigation of the top page and of every frame reaches the owning
// window's BeforeNavigate2 before it happens:
// - addresses with a scheme (course pages, http, ...) through
//   acceptNavigationRequest;
// - "javascript:" addresses, which the engine never reports there, through
//   the pages' Trusted Types policy: each served page requires Trusted Types,
//   and the default policy that the bridge script (js/bridge.js) installs in
//   every course frame is asked before any script address runs; with no page
//   script on the call stack it is such an address, and the policy asks the
//   player through a synchronous prompt. Its answer runs the code or drops it.
// Each frame's load reaches DocumentComplete with the frame's address. The
// document operations run in the page's main world.
//
// Only the course drives the player. The engine reports every prompt with
// the origin of the document that asks, and the player listens only to the
// course's own origins (the program's scheme). Outside content can come into
// the player's window only in a frame (an outside address opened in a new
// window or in the top page goes to the system's web browser). Once a frame
// holds outside content, an address navigation could come from it as well as
// from the course, and acceptNavigationRequest does not tell which: such
// navigations are then decided when the engine asks for their document, where
// it names the origin that started them (the request gate below). What an
// outside document starts is never interpreted, and the player's answers are
// written only into documents of the course.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/browser.h"

class QWebEngineProfile;

namespace mirvane {

class WebBrowser;

// True for the origins of the course's own documents: the content and data
// hosts of the program's scheme.
bool IsCourseOrigin(const QUrl& origin);

// An address that loads outside content (http, https, ftp, ...), as opposed
// to the program's scheme, script addresses and the engine's own documents.
bool IsOutsideAddress(const QUrl& url);

class CoursePage : public QWebEnginePage {
 public:
  CoursePage(QWebEngineProfile* profile, QObject* parent, WebBrowser& owner, bool popup);
  // The browser is gone while the engine may still report on this page.
  void Orphan() { owner_ = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                        QString* result) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  // Every request of the page passes here before it is sent.
  class RequestGate : public QWebEngineUrlRequestInterceptor {
   public:
    explicit RequestGate(CoursePage& page) : QWebEngineUrlRequestInterceptor(&page), page_(page) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

   private:
    CoursePage& page_;
  };

  WebBrowser* owner_;
  bool popup_;
  RequestGate* gate_ = nullptr;
};

// What the browser needs from the window layer.
struct BrowserHost {
  // BeforeNavigate2 of the owning window; true to let the navigation go on.
  std::function<bool(const std::string& url)> before_navigate;
  std::function<void(const std::string& url)> document_complete;
  // The engine's address for an address or path text the program navigates
  // to; empty when the path lies outside the served folders.
  std::function<QUrl(const std::string& address)> url_for;
  // Shows an outside address in the system's web browser.
  std::function<void(const std::string& address)> open_outside;
};

class WebBrowser : public Browser {
 public:
  WebBrowser(QWebEngineProfile* profile, QWidget* parent, BrowserHost host);
  ~WebBrowser() override;

  QWebEngineView* view() { return view_; }
  // The window is gone: no more events go to it.
  void Detach() { host_ = {}; }

  void Navigate(const std::string& address) override;
  void SetFrameBodyHtml(int frame, const std::string& html) override;
  void SetFrameLocation(int frame, const std::string& address) override;
  void SetTitle(const std::string& title) override;
  std::string BodyHtml() override;
  void SetItemProperty(const std::string& item, const std::string& property,
                       const std::string& value) override;
  void Print() override;

  // From the pages.
  bool OnNavigation(const QUrl& url, bool main_frame);
  bool OnScriptAddress(const std::string& address);
  void OnComplete(const std::string& url);
  void OnBody(const std::string& html) { body_ = html; }
  // A popup's first navigation goes to this browser's window (or, for an
  // outside address, to the system's web browser); the popup goes.
  bool OnPopupNavigation(CoursePage* popup, const QUrl& url);
  void AddPopup(CoursePage* popup) { popups_.emplace_back(popup); }
  // A request of one of this browser's pages, before it is sent.
  void OnRequest(QWebEngineUrlRequestInfo& info, bool popup);

 private:
  void Run(const QString& script);
  // BeforeNavigate2 for an address the course opened.
  bool Interpret(const QUrl& url);
  // Where an address that the player let through goes: true to load it here.
  bool Admit(const QUrl& url, bool main_frame);
  // Sends an address the course opened in a new window where it belongs.
  void OpenFromPopup(const QUrl& url);

  BrowserHost host_;
  QPointer<QWebEngineView> view_;
  QPointer<CoursePage> page_;
  std::vector<QPointer<CoursePage>> popups_;
  std::string body_;  // the top document's body as it stands, kept current by the page
  // Addresses the program navigated to, by the engine's form: reported as the
  // program wrote them.
  std::map<QString, std::string> own_navigations_;
  // Addresses of new windows the player interpreted and loads here: their
  // load is admitted without being interpreted again.
  std::set<QString> interpreted_;
  // A frame of the current top document holds outside content.
  bool outside_loaded_ = false;
  // Navigations let through to be decided at their request, in order.
  struct Deferred {
    QUrl url;
    bool main_frame;
    bool popup;
  };
  std::deque<Deferred> deferred_;
};

// The address that ends a navigation without a trace: its request is
// aborted, so the frame keeps its document and shows no error page.
QUrl DroppedNavigationUrl();

}  // namespace mirvane
