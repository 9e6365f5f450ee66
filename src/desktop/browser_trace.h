// The browser's trace: with MIRVANE_TRACE_BROWSER set, every address the
// pages open, every use a page makes of what the player cannot give it and
// every failure of the player's page scripts is printed, one line each
// ("what text"), so that course authors and administrators see what the
// player sees and why a page misbehaves.
#pragma once

#include <string>

namespace mirvane {

bool BrowserTraceOn();

// Prints "what text" when the trace is on.
void TraceBrowser(const char* what, const std::string& text);

}  // namespace mirvane
