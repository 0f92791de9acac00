// Alt+B in the program editor: the start selection (internal to the program module).
#pragma once

#include "ui/menu.h"

namespace program {

struct ProgramState;
// Runs the small menu until Esc; exchanges nothing with the drive. Leaves menu.MenuChoice at 0.
void RunStartSelection(ProgramState& ps, ui::MenuState& menu);
}  // namespace program
