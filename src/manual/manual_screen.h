// The manual (jog) screen: function-key boxes, outputs, typed-in speeds and live drive state.
#pragma once

#include "link/link_state.h"

#include "params/catalogue.h"

namespace manual {

// The whole screen, from drawing its 23 windows to the save questions after Esc. Polls the drive
// on every pass while it is on-line and reconnects quietly to the known drives when it is not.
// Leaves no window open.
void ManualScreen(drivelink::LinkState& link, params::CatalogueState& cat);

// No jog stop left with the platform by a visit that ended by an exception (for tests that run
// the screen repeatedly). Each visit starts from a fresh state of its own.
void ResetManual();

}  // namespace manual
