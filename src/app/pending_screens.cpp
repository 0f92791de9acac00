// Temporary stand-ins for screens that have not landed yet, so the menu can be reached and
// returns. Weak, and compiled only while the real interface is missing.
#include "app/pending_screens.h"

#if !__has_include("manual/manual_screen.h")
namespace manual {
__attribute__((weak)) void ManualScreen() {}
}  // namespace manual
#endif
