#include "app/app.h"

#include <cstring>

#include "app/help_viewer.h"
#include "app/main_menu.h"
#include "app/session.h"
#include "app/start_up.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link/transaction_view.h"
#include "linkview/screen_view.h"
#include "manual/manual_screen.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "program/program_editor.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {

void BlankScreen() {
  uint8_t* cells = platform::Cells();
  // A cell is two bytes, the character and then its attribute, hence the step of 2.
  for (int i = 0; i < platform::kScreenBytes; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = ui::kLightGreyOnBlack;
  }
}

void ResetModules() {
  console::Reset();
  manual::ResetManual();
  ui::ResetColourProfile();
  texts::SetLanguage(texts::Language::kGerman);
}

int Main(texts::Language language, drivelink::LinkState& link) {
  Session session;
  return Main(session, link, language);
}

int Main(Session& session, drivelink::LinkState& link, texts::Language language) {
  BlankScreen();  // whatever a previous run in this process left on it
  ResetModules();
  texts::SetLanguage(language);
  // The link's windows, for this run: the link outlives Main (a jog cut short is stopped on
  // it after Main has unwound), so the view is taken off it again on the way out.
  drivelink::ScreenView screenView;
  drivelink::ViewOnLink shown(link, screenView);

  // The toolkit: window stack (reads FARBEN.PRM), cursor shape memory, key reader, menus
  // (reads FARBEN.PRM again).
  ui::InitWindowStack();
  ui::InitCursor();
  ui::InitKeyReader();
  ui::InitMenu();

  console::SetTextAttr(ui::kLightGreyOnBlack);
  console::ClearRegion();
  ui::HideCursor();

  drivelink::LinkDefaults(link);
  link.DriveCount = 0;
  link.DriveList[1] = 0;
  link.LinkConfigured = false;
  program::ClearProgram(session.Program);

  ShowSplash();
  StartLink(link, session.Catalogue, AskDriveConnection());

  MainMenu(link, session);

  drivelink::CloseComIn(link);
  drivelink::CloseComOut(link);
  if (link.LinkConfigured) drivelink::SaveLinkConfig(link);
  ui::RestoreCursor();
  ui::CloseAllWindows();
  return 0;
}

}  // namespace app
