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

// The toolkit, in Main's order: window stack (reads FARBEN.PRM), cursor shape memory, key
// reader, menus (read FARBEN.PRM again).
inline void StartToolkit() {
  ui::InitWindowStack();
  ui::InitCursor();
  ui::InitKeyReader();
  ui::InitMenu();
}

// Every module reset, the link's windows shown on the screen as Main shows them, the toolkit
// started and the caller's link settings at their defaults (port closed, no drive listed); a
// fresh link has no drive present. The screens' view holds nothing, so one serves every link.
inline void StartModules(drivelink::LinkState& link) {
  static drivelink::ScreenView screenView;
  app::ResetModules();
  link.view = &screenView;
  StartToolkit();
  drivelink::LinkDefaults(link);
}

}  // namespace testkit
