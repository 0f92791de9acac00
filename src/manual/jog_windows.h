// The jog screen's windows: their rectangles, titles and texts, and how boxes are lit.
#pragma once
#include <cstdint>

#include "params/catalogue.h"

namespace manual {

// Window numbers = stack levels: the screen opens them in this order with no window below.
enum JogWindow : int {
  kBoxMotorOn = 1, kBoxMotorOff = 2, kBoxSlowLeft = 3, kBoxSlowRight = 4, kBoxHoming = 5,
  kBoxProgram = 6, kBoxMove = 7, kBoxStop = 8, kBoxOutput1 = 9,  // outputs 1..4: 9..12
  kSpeedWindow = 13, kAccelerationWindow = 14, kDistanceWindow = 15, kPositionWindow = 16,
  kInputsWindow = 17, kBoxFastLeft = 18, kBoxFastRight = 19, kBoxResetErrors = 20,
  kBoxResetWarnings = 21, kMessagesWindow = 22, kDriveWindow = 23
};
constexpr int kJogWindowCount = 23;

// Opens a window of the screen with its rectangle, colours and title (window 23: "Strg A").
void OpenJogWindow(int number);

// Opens a function-key box (1-8, 18-21) with its title and two text rows.
void OpenBox(int box, bool lit);
// Brings a box to the front, sets its background (light grey when lit, cyan otherwise), clears
// it and rewrites its two rows. The box stays current.
void DrawBox(int box, bool lit);

// Output box of output k = 1..4 (window 8 + k): opens it, or rewrites its text in place from the
// catalogue value of P1201..P1204 ("Out1:Aus" for "0", "Out1:Ein" otherwise).
void OpenOutputBox(params::CatalogueState& cat, int k);
void WriteOutputText(int k, bool on);

// Window 16: position and "In Position"; window 17: the eight inputs; window 22: error and
// warning texts. Opened empty; the screen fills them.
void OpenPositionWindow();
void OpenInputsWindow(int inputs);
void WriteInputBits(int inputs);  // row 2 of the current window (17)
void OpenMessagesWindow();
// Rewrites one row of window 22 (row 1 for P11, 2 for P12) from the catalogue entry's value.
void WriteStatusRow(params::CatalogueState& cat, int row);

// Window 23: the drive number with title "Strg A", or the "kein Antrieb" notice. The Replace forms
// close window 23 (the topmost) and open it again.
void OpenDriveWindow(uint16_t address);
void OpenNoticeWindow();
void ReplaceDriveWindow(uint16_t address);
void ReplaceByNotice();

}  // namespace manual
