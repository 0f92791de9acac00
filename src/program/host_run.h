// Running the program from the PC: each line is sent as a command, while the PC follows labels,
// jumps, calls, returns, conditions and delays itself.
#pragma once
#include <cstdint>

#include "link/link_state.h"

#include "params/catalogue.h"

namespace program {

constexpr int kMaxLabel = 4095;
constexpr int kReturnDepth = 4;

struct ProgramState;

// The return lines of the calls a run has made and not yet returned from; each run starts
// with an empty one.
struct ReturnStackState {
  int Lines[kReturnDepth] = {};
  int Depth = 0;
};

// F2 (stepMode: one line per F2) and F3 (continuous). Only with a drive. Leaves the editor's
// current line on the line where the run ended; the column is unchanged.
void HostRun(drivelink::LinkState& link, ProgramState& ps, bool stepMode);

void ClearLabelTable(ProgramState& ps);

}  // namespace program
