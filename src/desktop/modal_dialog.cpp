/*
 * Opens a course page's modal dialog. Open checks a dialog request, reads the url, arguments and
 * features from its query, and shows that page in an application-modal QDialog through a
 * DialogPage. Each nesting depth gets its own profile from ProfileFor, whose scheme handler sends
 * further dialog requests back to Open. When the dialog finishes, open_ drops and the held request
 * is answered with the page's last returnValue as JSON.
 */
#include "desktop/modal_dialog.h"

#include <QBuffer>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

#include "desktop/browser_trace.h"
#include "desktop/course_scheme.h"
#include "desktop/page_constants.h"
#include "desktop/page_messages.h"
#include "desktop/page_scripts.h"
#include "desktop/web_browser.h"

namespace mirvane {

namespace {

// A JSON object of the page as a safe JSON text ({} for anything else).
QString JsonObjectText(const QString& text) {
  // Anything that is not a JSON object, malformed text or an array such as "[1]", becomes {}, so
  // callers always get an object.
  QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) doc = QJsonDocument(QJsonObject{});
  return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// Files of the computer are no part of a dialog's page either.
class FileGate : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // Only the file scheme is blocked here; every other request goes on to the navigation and
    // scheme checks.
    if (info.requestUrl().scheme() == "file") info.block(true);
  }
};

// The page of a dialog's window.
class DialogPage : public QWebEnginePage {
 public:
  DialogPage(QWebEngineProfile* profile, QObject* parent, App& app, QDialog* dialog)
      : QWebEnginePage(profile, parent), app_(app), dialog_(dialog) {
    setUrlRequestInterceptor(new FileGate(this));
  }
  const QString& answer() const { return answer_; }

 protected:
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                        QString* result) override {
    const QString mark(kPromptMark);
    if (!message.startsWith(mark)) {
      return QWebEnginePage::javaScriptPrompt(origin, message, default_value, result);
    }
    *result = "cancel";
    if (!IsCourseOrigin(origin)) {
      TraceBrowser("refused", (origin.toString() + " " + message.mid(mark.size())).toStdString());
      return true;
    }
    namespace m = page_message;
    const QString kind = message.mid(mark.size());
    if (kind == m::kNavigate) {
      *result = "go";  // it runs in the dialog's page, as it did in the control's dialogs
    } else if (kind == m::kDialogReturn) {
      // Each dialog-return replaces the kept answer, so the caller gets the last returnValue set
      // before the window closed.
      answer_ = JsonObjectText(default_value);
    } else if (kind == m::kDialogClose) {
      // Not while the page waits on this answer.
      QTimer::singleShot(0, dialog_, [dialog = dialog_]() {
        if (dialog) dialog->done(QDialog::Accepted);
      });
    } else {
      AnswerPageMessage(kind, default_value, result);
    }
    return true;
  }

  // about: pages and course documents load in the dialog; an outside address goes to the system's
  // browser and is cancelled here; anything else is traced and refused.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (url.scheme() == "about") return true;
    if (IsCourseOrigin(url)) return true;
    if (IsOutsideAddress(url)) {
      app_.platform.processes.OpenWebAddress(url.toString().toStdString());
      return false;
    }
    TraceBrowser("refused", url.toString().toStdString());
    return false;
  }

  QWebEnginePage* createWindow(WebWindowType) override {
    TraceBrowser("unsupported", ("a new window from a modal dialog " + url().toString()).toStdString());
    return nullptr;
  }

 private:
  App& app_;
  QPointer<QDialog> dialog_;
  // Starts as {} so a dialog closed without any returnValue answers an empty object.
  QString answer_ = "{}";
};

// A length of a features text in pixels ("400px", "400", "25em").
std::optional<int> Pixels(const QString& value) {
  // Takes a signed number with an optional decimal part and an optional px, em or pt unit, any
  // case; "auto" or "50%" give no value.
  static const QRegularExpression length(R"(^\s*(-?\d+(?:\.\d+)?)\s*(px|em|pt)?\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch m = length.match(value);
  if (!m.hasMatch()) return std::nullopt;
  double n = m.captured(1).toDouble();
  const QString unit = m.captured(2).toLower();
  // em counts as 16 pixels and pt as 4/3 pixel; adding 0.5 and truncating rounds positive lengths
  // half up: "25em" gives 400, "12pt" 16, "10.5" 11.
  if (unit == "em") n *= 16;
  if (unit == "pt") n = n * 4 / 3;
  return static_cast<int>(n + 0.5);
}

}  // namespace

DialogFeatures ReadDialogFeatures(const QString& features) {
  DialogFeatures out;
  // Items split on ; or , and names from values on the first : or =; names are lowercased, and a
  // name given twice keeps its last readable value.
  for (const QString& item : features.split(QRegularExpression("[;,]"), Qt::SkipEmptyParts)) {
    const int at = item.indexOf(QRegularExpression("[:=]"));
    if (at < 0) continue;
    const QString name = item.left(at).trimmed().toLower();
    const QString value = item.mid(at + 1).trimmed();
    const std::optional<int> pixels = Pixels(value);
    const bool yes = value.compare("yes", Qt::CaseInsensitive) == 0 || value == "1" ||
                     value.compare("on", Qt::CaseInsensitive) == 0;
    // A positive width or height under 100 is raised to 100 ("dialogWidth:50px" gives 100); zero,
    // negative or unreadable values keep the default 400 by 300.
    if (name == "dialogwidth" && pixels && *pixels > 0) out.size.setWidth(std::max(100, *pixels));
    if (name == "dialogheight" && pixels && *pixels > 0) out.size.setHeight(std::max(100, *pixels));
    if (name == "dialogleft" && pixels) out.left = *pixels;
    if (name == "dialogtop" && pixels) out.top = *pixels;
    // Only yes, on or 1 count as true; any other value makes it false.
    if (name == "resizable") out.resizable = yes;
  }
  return out;
}

ModalDialogs::ModalDialogs(App& app, std::function<QWidget*()> front, QObject* parent)
    : QObject(parent), app_(app), front_(std::move(front)) {}

// Profiles are made on first need up to the asked depth and kept for this object's life.
QWebEngineProfile* ModalDialogs::ProfileFor(std::size_t depth) {
  while (profiles_.size() <= depth) {
    auto* profile = new QWebEngineProfile(this);  // off the record, as the player's
    SetUpCourseProfile(profile);
    profile->installUrlSchemeHandler(
        kCourseScheme,
        new CourseSchemeHandler(app_, profile, [this](QWebEngineUrlRequestJob* job) { Open(job); }));
    profiles_.push_back(profile);
  }
  return profiles_[depth];
}

void ModalDialogs::Open(QWebEngineUrlRequestJob* job) {
  // Only a course document may ask for a dialog; any other initiator gets RequestDenied.
  if (!IsCourseOrigin(job->initiator())) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // The job may be destroyed before the dialog closes, so the reply goes through a QPointer and is
  // dropped once the job is gone.
  QPointer<QWebEngineUrlRequestJob> request = job;
  auto answer = [request](const QString& json) {
    if (!request) return;  // the calling page has gone
    auto* body = new QBuffer(request);
    body->setData(json.toUtf8());
    body->open(QIODevice::ReadOnly);
    request->reply("application/json", body);
  };
  const QUrlQuery query(job->requestUrl());
  const QUrl url(query.queryItemValue("url", QUrl::FullyDecoded));
  // An outside address opens in the system's browser and the caller gets {} at once, as for a
  // dialog closed without a returnValue.
  if (IsOutsideAddress(url)) {
    app_.platform.processes.OpenWebAddress(url.toString().toStdString());
    answer("{}");
    return;
  }
  if (!IsCourseOrigin(url)) {
    TraceBrowser("refused", ("modal dialog " + url.toString()).toStdString());
    answer("{}");
    return;
  }
  const DialogFeatures features = ReadDialogFeatures(query.queryItemValue("features", QUrl::FullyDecoded));

  QWidget* over = front_ ? front_() : nullptr;
  auto* dialog = new QDialog(over, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new QWebEngineView(dialog);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  // The profile is picked by the count of dialogs open before open_ rises below: the first dialog
  // gets depth 0, one opened from it depth 1.
  auto* page = new DialogPage(ProfileFor(open_), view, app_, dialog);
  QWebEngineScript script;
  script.setName("mirvane-dialog");
  script.setSourceCode(PageScript(
      {"dialog.js"}, "__mirvaneDialog",
      {{"DIALOG_ARGUMENTS", JsonObjectText(query.queryItemValue("arguments", QUrl::FullyDecoded))}}));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  page->scripts().insert(script);
  view->setPage(page);
  layout->addWidget(view);
  QObject::connect(page, &QWebEnginePage::titleChanged, dialog, &QWidget::setWindowTitle);

  if (features.resizable) {
    dialog->resize(features.size);
  } else {
    dialog->setFixedSize(features.size);
  }
  // Centred on the front window's frame, else the primary screen's free area, else 1024 by 768: a
  // 400 by 300 dialog there lands at (311, 233).
  QRect area = over != nullptr ? over->frameGeometry()
                               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                   : QRect(0, 0, 1024, 768));
  QPoint place = area.center() - QPoint(features.size.width() / 2, features.size.height() / 2);
  // dialogLeft and dialogTop each replace one coordinate as given, not as offsets from the area.
  if (features.left) place.setX(*features.left);
  if (features.top) place.setY(*features.top);
  dialog->move(place);

  ++open_;
  // Whether the page closes itself or the learner closes the window, finished lowers open_ and
  // replies with the page's kept answer.
  QObject::connect(dialog, &QDialog::finished, this, [this, page, answer]() {
    --open_;
    answer(page->answer());
  });
  page->load(url);
  dialog->show();
  view->setFocus();
}

}  // namespace mirvane
