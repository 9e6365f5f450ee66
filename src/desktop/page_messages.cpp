/*
 * Answers the message kinds any window shares: report kinds go to the browser trace, and the
 * clipboard kinds read or write the system clipboard.
 */
#include "desktop/page_messages.h"

#include <QClipboard>
#include <QGuiApplication>

#include "desktop/browser_trace.h"
#include "desktop/page_constants.h"

namespace mirvane {

bool AnswerPageMessage(const QString& kind, const QString& text, QString* result) {
  namespace m = page_message;
  if (kind == m::kUnsupported || kind == m::kFailure || kind == m::kPageError) {
    TraceBrowser(kind.toUtf8().constData(), text.toStdString());
    return true;
  }
  if (kind == m::kClipboardGet) {
    *result = QGuiApplication::clipboard()->text();
    return true;
  }
  if (kind == m::kClipboardSet) {
    QGuiApplication::clipboard()->setText(text);
    return true;
  }
  // Other kinds, such as navigate, are left to the calling window.
  return false;
}

}  // namespace mirvane
