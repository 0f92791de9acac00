// Running the program from the PC: each line is sent as a command, while the PC follows labels,
// jumps, calls, returns, conditions and delays itself.
#pragma once
#include <cstdint>

#include "link/link_state.h"

namespace program {

constexpr int kMaxLabel = 4095;
constexpr int kReturnDepth = 4;

// Program line (1..99) of each label number 1..4095, 0 for none. Emptied when the editor opens;
// a run adds or replaces the labels it finds, older entries stay while the editor is open.
extern uint8_t LabelTable[kMaxLabel + 1];

struct ReturnStackState {
  int Lines[kReturnDepth] = {};
  int Depth = 0;
};
extern ReturnStackState ReturnStack;

// F2 (stepMode: one line per F2) and F3 (continuous). Only with a drive. Leaves the editor's
// current line on the line where the run ended; the column is unchanged.
void HostRun(drivelink::LinkState& link, bool stepMode);

void ClearLabelTable();

}  // namespace program
