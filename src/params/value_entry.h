// Value entry on a working screen's line: a new value for one catalogue parameter, typed,
// sent to the drive and shown as it is now valid.
#pragma once
#include <cstdint>

#include "link/transaction.h"
#include "params/catalogue.h"

namespace params {
// index: catalogue index; decimals: digits after the point; level: the window to write in.
// Starts the entry with link.LastKey. Returns the link status of the set command; a
// refused value is put back in the entry.
[[nodiscard]] drivelink::LinkStatus SetParameterValue(drivelink::LinkState& link, params::CatalogueState& cat, int index, int decimals, int level);
}  // namespace params
