// The main menu bar with its File and Parameter pull-downs, and the dispatch to every screen.
#pragma once
#include <cstdint>
#include <string>

#include "link/link_state.h"

#include "ui/menu.h"

namespace app {

struct Session;

struct MainMenuState {
  // Selection of the bar, 1..7 (7 ends the program); set to 1 when the main menu starts.
  uint16_t MainChoice = 1;
  // Labels of the bar, entries 1..7 (index 0 unused).
  std::string MainMenuItems[8];
};

// Runs the bar until " Ende" or File -> "Ende".
void MainMenu(drivelink::LinkState& link, Session& session);
// Open their pull-down window, run the selection and leave the window open with the
// choice in menu.MenuChoice.
void FileMenu(ui::MenuState& menu);
void ParameterMenu(ui::MenuState& menu);

}  // namespace app
