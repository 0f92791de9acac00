// State of one visit of the jog screen, shared by its files. The screen creates it for each
// visit and hands it to the routines of its cycle.
#pragma once
#include <cstdint>

namespace manual::detail {

struct ScreenState {
  bool MotorShownOn = false;  // box 1 lit (else box 2)
  bool SlowLeftOn = false;    // F3 jog running, box 3 lit
  bool FastLeftOn = false;    // Shift+F3 jog running, box 18 lit
  bool RightJogOn = false;    // F4 / Shift+F4 jog running while the screen waits for a key
  bool MoveStarted = false;   // a jog, program start or move since the last jog stop
  // The platform stopped a jog while the screen could not be reached (terminal too small): the
  // next pass shows the boxes unlit and the position where the drive stopped.
  bool JogStoppedAside = false;
  int ValueWindow = 13;       // current value window: 13, 14 or 15
  int ValueField = 0;         // values of the current value window passed so far
  uint16_t ShownDrive = 0;    // drive number in window 23
  int LastInputs = 0;         // inputs value last shown in window 17
  bool Leave = false;         // Esc read at the top of a cycle

  // The link's LastKey holds the second code of an extended key. Such a code is never taken
  // as an ordinary key: Alt+B (30h), Alt+N (31h), Alt+X (2Dh) would otherwise start a value
  // entry, Alt+Esc (01h) the drive dialog.
  bool LastKeyIsScan = false;
  // The "*" marks of each value window (13, 14, 15), bit f-1 for field f. Only the value entry
  // writes and clears them; Tab leaves them, so a window can come to show two.
  uint8_t Marks[3] = {1, 0, 0};
  bool NoticeShown = false;            // window 23 holds "kein Antrieb" / "  vorhanden"
  bool StatusRowShown[2] = {false, false};  // rows "F:" / "W:" of window 22 carry a text
};

}  // namespace manual::detail
