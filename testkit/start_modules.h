// The modules as the program starts them, for tests, benchmarks and fuzz targets that drive
// screens or transactions without Main. Header only: whoever includes it links the tool's
// libraries anyway, and the Windows tests use it without the rest of testkit.
#pragma once

#include "app/app.h"
#include "link/link_settings.h"
#include "link/transaction_view.h"
#include "linkview/screen_view.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace testkit {

// The toolkit, in Main's order: the link's windows, window stack (reads FARBEN.PRM), cursor
// shape memory, key reader, menus (read FARBEN.PRM again).
inline void StartToolkit() {
  static drivelink::ScreenView screenView;
  drivelink::SetTransactionView(&screenView);
  ui::InitWindowStack();
  ui::InitCursor();
  ui::InitKeyReader();
  ui::InitMenu();
}

// Every module reset, the toolkit started and the caller's link settings at their defaults
// (port closed, no drive listed); a fresh link has no drive present.
inline void StartModules(drivelink::LinkState& link) {
  app::ResetModules();
  StartToolkit();
  drivelink::LinkDefaults(link);
}

}  // namespace testkit
