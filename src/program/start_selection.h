// Alt+B in the program editor: the start selection (internal to the program module).
#pragma once

namespace program {
// Runs the small menu until Esc; exchanges nothing with the drive. Leaves ui::MenuChoice at 0.
void RunStartSelection();
}  // namespace program
