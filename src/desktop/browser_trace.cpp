/*
 * Reads the trace switch once, on the first call, so changing the variable afterwards has no
 * effect.
 */
#include "desktop/browser_trace.h"

#include <QtGlobal>

namespace mirvane {

bool BrowserTraceOn() {
  static const bool on = qEnvironmentVariableIsSet("MIRVANE_TRACE_BROWSER");
  return on;
}

void TraceBrowser(const char* what, const std::string& text) {
  if (BrowserTraceOn()) qInfo("%s %s", what, text.c_str());
}

}  // namespace mirvane
