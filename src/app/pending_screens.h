// Screens of other subsystems that the menu calls and whose interface has not landed yet.
// Temporary: each declaration goes as soon as its own header exists.
#pragma once

#if __has_include("manual/manual_screen.h")
#include "manual/manual_screen.h"
#else
namespace manual {
void ManualScreen();
}  // namespace manual
#endif
