// Keys as the keyboard delivers them to the program screens (internal to the program module).
#pragma once
#include <cstdint>

#include "ui/key_codes.h"

namespace program {
struct ProgramState;
}

namespace program {

// The keys the program screens act on.
using ui::kScanF1, ui::kScanF2, ui::kScanF3, ui::kScanF4, ui::kScanF5, ui::kScanF6;
using ui::kScanAltE, ui::kScanAltS, ui::kScanAltH, ui::kScanAltB;
using ui::kScanHome, ui::kScanUp, ui::kScanPgUp, ui::kScanLeft, ui::kScanRight, ui::kScanDown, ui::kScanPgDn,
    ui::kScanIns;
using ui::kKeyCtrlA, ui::kKeyCtrlD, ui::kKeyBackspace, ui::kKeyEnter, ui::kKeyCtrlY, ui::kKeyEsc;

struct Key {
  bool Extended = false;
  uint8_t Code = 0;  // the character, or the scan code of an extended key
};

// Blocking read of one whole key (both codes of an extended key).
Key ReadWholeKey(ProgramState& ps);
// If a key is waiting, reads it whole into key and returns true.
bool PollKey(ProgramState& ps, Key& key);
// Whether a key is waiting for PollKey / ReadWholeKey.
bool KeyWaiting(ProgramState& ps);
// Reads and drops every key already waiting.
void DropWaitingKeys(ProgramState& ps);
// Reads and drops the waiting keys that repeat `key` (a held cursor key repeats faster than the
// editor passes); the first other key is kept, in its place, for the next read.
void DropRepeatsOf(ProgramState& ps, const Key& key);
}  // namespace program
