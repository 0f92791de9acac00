// Small dialog windows of the parameter screens (single-line frame; text colour 1).
#pragma once
#include <initializer_list>
#include <string_view>

#include "link/link_state.h"

namespace params {

// A window with text attribute 31h and frame attribute 1Fh.
void OpenDialog(int x1, int y1, int x2, int y2, std::string_view title = "");
// A "please wait" window: text and frame attribute 33h.
void OpenWaitWindow(int x1, int y1, int x2, int y2, std::string_view text);
// The lines, then "(Taste drücken)"; waits for a key and closes the window.
void ShowKeyNotice(int x1, int y1, int x2, int y2, std::initializer_list<std::string_view> lines);
// A question window on rows 11 to 13; reads one key and leaves the window open (the caller
// closes it). "y"/"Y" are yes; with german also "j"/"J"; with returnIsYes also Return.
bool AskYesNo(int x1, int x2, std::string_view question, bool german, bool returnIsYes = true);
// "#P1004=2" stores the drive's parameters in its EEPROM; when acknowledged the current window
// shows that for 8 s.
void StoreInEeprom(drivelink::LinkState& link);

}  // namespace params
