// The terminal: typed keys go to the drive unchanged, whatever the drive sends is shown.
#pragma once
#include "link/link_state.h"

namespace app {
// Runs on the current window until Esc; works whether or not the link is on-line.
void TerminalMode(drivelink::LinkState& link);
}  // namespace app
