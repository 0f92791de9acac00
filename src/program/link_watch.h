// The editor's link to its drive (internal to the program module): window 11 says which drive
// the editor talks to or that there is none, and a link that went off-line while the editor was
// open is brought back by quiet address commands once the drive answers again.
#pragma once

#include "link/link_state.h"

namespace program {

struct ProgramState;

// Window 11's two texts, written into the current window (the open window or window 11).
void WriteDriveNumber(const drivelink::LinkState& link);   // "Antriebs Nr." in colour 1, "     " and the drive address
void WriteNoDriveNotice(); // "kein Antrieb" in colour 4, "  vorhanden"

// Called once the editor's windows are open: an editor opened without a drive stays off-line
// and sends nothing.
void StartLinkWatch(drivelink::LinkState& link, ProgramState& ps);
// At the end of every pass. When the link went off-line since the last pass, window 11 shows
// the notice; from then on, every few seconds and only while no key waits, the drive address
// is sent quietly, and the first answer puts the link and window 11 back on-line.
void WatchLink(drivelink::LinkState& link, ProgramState& ps);

}  // namespace program
