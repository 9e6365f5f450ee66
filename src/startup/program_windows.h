// Puts the program together: its windows under their names, and what one
// part asks of another that it does not know (the player's close of the
// course makes the review's issue report).
#pragma once

#include "session/app.h"

namespace mirvane {

void RegisterProgramWindows(App& app);

}  // namespace mirvane
