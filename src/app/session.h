// What the screens of one run of the tool keep: the application owns it and hands each screen
// its part. A fresh one is the state of a tool just started.
#pragma once

#include "app/main_menu.h"
#include "params/catalogue.h"
#include "program/program_state.h"
#include "ui/menu.h"

namespace app {

struct Session {
  ui::MenuState Menu;
  MainMenuState Bar;
  params::CatalogueState Catalogue;  // built at start-up, read and written by the screens
  program::ProgramState Program;  // the program buffer and editor: a program stays for the run
};

}  // namespace app
