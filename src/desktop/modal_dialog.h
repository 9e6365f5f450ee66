// Modal dialogs of course pages: showModalDialog (js/compat_layer.js) asks
// for mirvane://dialog/?url=...&arguments=...&features=... with a
// synchronous request, which holds the calling script. The player opens the
// page at `url` (a page of the course) in a modal window over the window in
// front, gives its top document `arguments` as window.dialogArguments
// (js/dialog.js), and answers the request with the page's last returnValue
// ({"value": ...}, {} for none) once the window closes (the page's
// window.close(), or the learner closing it).
//
// The dialog's page runs in a renderer process of its own: the calling page's
// process waits on the request, and a page in it could not run meanwhile.
// Each depth of dialogs (a dialog's page may open one of its own) has a
// profile of its own for that, made at its first use and set up as the
// course's (page scripts, scheme, settings). Addresses the dialog's page
// opens run in the dialog and are not the player's commands, as the old
// control's dialogs were windows of their own; an outside address goes to
// the system's web browser.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "session/app.h"

class QWebEngineProfile;
class QWebEngineUrlRequestJob;
class QWidget;

namespace mirvane {

// What a dialog's features text asks for ("dialogWidth:400px;
// dialogHeight:300px;center:yes;resizable:no"): its page's size in pixels
// (the control's defaults where it names none), its place on the screen when
// given, and whether the learner may resize it.
struct DialogFeatures {
  QSize size{400, 300};
  std::optional<int> left;
  std::optional<int> top;
  bool resizable = false;
};
DialogFeatures ReadDialogFeatures(const QString& features);

class ModalDialogs : public QObject {
 public:
  // `front` gives the window a dialog opens over (null: none shown).
  ModalDialogs(App& app, std::function<QWidget*()> front, QObject* parent);

  // A request for the dialog host, from a course document.
  void Open(QWebEngineUrlRequestJob* job);

 private:
  QWebEngineProfile* ProfileFor(std::size_t depth);

  App& app_;
  std::function<QWidget*()> front_;
  std::vector<QWebEngineProfile*> profiles_;
  std::size_t open_ = 0;  // dialogs open now
};

}  // namespace mirvane
