// The value windows 13 (speeds), 14 (accelerations) and 15 (distance): drawing, the "*" mark,
// the value entry and Tab.
#pragma once
#include <string>

#include "link/link_state.h"

#include "manual/jog_state.h"
#include "params/catalogue.h"

namespace manual {

// Characters 8 to 14 of the German choice text that a scaling entry's value selects (P44 for
// speeds, P160 for accelerations); seven blanks when the value selects no choice text.
std::string UnitText(params::CatalogueState& cat, int scalingEntry);

void OpenValueWindows(params::CatalogueState& cat, detail::ScreenState& State);
// Cursor on the first value of a value window (the window must be current).
void PlaceCursorOnFirstValue(int window);

// The ordinary keys of the value windows: a digit, "-" or Enter in the link's LastKey starts an
// entry on the marked value; Tab moves to the next value window.
void EnterValue(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State);
void TabToNextValueWindow(drivelink::LinkState& link, detail::ScreenState& State);

}  // namespace manual
