// The course's files as the browser engine sees them: the scheme
// "mirvane://content/..." serves the content folder and "mirvane://data/..."
// the learner data folder, through the platform's file system (so names are
// found without regard to case, as on the system courses are made on). No
// other path is served. Every HTML page gets the content security policy that
// lets the player see the script addresses a page opens (web_browser.h).
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <functional>
#include <string>

#include "desktop/page_constants.h"
#include "session/app.h"

namespace mirvane {

// Registers the scheme; must run before the application object exists.
void RegisterCourseScheme();

// The address of a path text inside the content or data folder, or an empty
// URL for any other path. Addresses that already name a scheme stay as they are.
QUrl CourseUrlFor(const App& app, const std::string& address);

// The path text that a course address names, or empty when it names none
// (a ".." or a host other than content and data).
std::string CoursePathFor(const App& app, const QUrl& url);

// Whether a request for `url` (naming `path`) started by a document of
// `initiator` (empty: the program itself) may be served. Course pages read
// the content folder and nothing else; the review window's pages read the
// screen pages and the "issues" folder of the data folder, and the content
// folder; a file whose
// real place (links followed) lies outside its folder, and anything inside
// the data folder through the content host, is served to nobody.
bool MayRead(const App& app, FileSystem& files, const QUrl& url, const QUrl& initiator,
             const std::string& path);

// Puts the policy element at the start of the page's head.
QByteArray WithTrustedTypesPolicy(const QByteArray& html);

class CourseSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  // Requests for the dialog host go to `open_dialog` (modal_dialog.h).
  CourseSchemeHandler(App& app, QObject* parent, std::function<void(QWebEngineUrlRequestJob*)> open_dialog)
      : QWebEngineUrlSchemeHandler(parent), app_(&app), open_dialog_(std::move(open_dialog)) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // The program's state goes: a page still running (a movie asking for its
  // file while its page is left) is refused everything of the course from
  // now on.
  void Detach() {
    app_ = nullptr;
    open_dialog_ = nullptr;
  }

 private:
  App* app_;
  std::function<void(QWebEngineUrlRequestJob*)> open_dialog_;
};

}  // namespace mirvane
