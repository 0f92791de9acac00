// One pass of the jog screen's cycle: poll the drive, act on a key, keep the link alive.
#pragma once

#include "link/link_state.h"

#include "manual/jog_state.h"
#include "params/catalogue.h"

namespace manual {

// Inputs, error and warning state (only on-line); a failed inputs poll takes the link off-line.
void PollDrive(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State);
// Reads a waiting key into LastKey and acts on it; without a key LastKey is acted on again.
// Off-line the pass waits briefly for a key here: it has no drive traffic to set its pace.
void HandleKey(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State);
// On-line: position, in-position and motor state. Off-line: the reconnect attempts.
void KeepLinkAlive(drivelink::LinkState& link, detail::ScreenState& State);

}  // namespace manual
