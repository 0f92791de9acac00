#include "app/main_menu.h"

#include <initializer_list>
#include <span>

#include "app/help_viewer.h"
#include "app/link_dialogs.h"
#include "app/session.h"
#include "app/status_line.h"
#include "app/terminal_mode.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "manual/manual_screen.h"
#include "params/param_file.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/program_editor.h"
#include "program/program_files.h"
#include "program/program_transfer.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {

namespace {

using ui::kMenuNormal, ui::kMenuSelected;

enum BarItem : uint16_t {
  kBarFile = 1, kBarParameter, kBarManual, kBarTerminal, kBarOptions, kBarHelp, kBarEnd
};

// Items 1..count of a label table whose index 0 is unused.
std::span<const std::string> Labels(const std::string* table, int count) {
  return std::span<const std::string>(table + 1, static_cast<size_t>(count));
}

void StoreBarLabels(std::string (&MainMenuItems)[8]) {
  MainMenuItems[1] = texts::Tx(texts::txt::kBarFile);
  MainMenuItems[2] = texts::Tx(texts::txt::kBarParameter);
  MainMenuItems[3] = texts::Tx(texts::txt::kBarManual);
  MainMenuItems[4] = texts::Tx(texts::txt::kBarTerminal);
  MainMenuItems[5] = texts::Tx(texts::txt::kBarOptions);
  MainMenuItems[6] = texts::Tx(texts::txt::kBarHelp);
  MainMenuItems[7] = texts::Tx(texts::txt::kBarEnd);
}

// File pull-down: new program, program file, program listed out of the drive, end.
void FileLoop(drivelink::LinkState& link, Session& s) {
  params::CatalogueState& cat = s.Catalogue;
  ui::MenuState& menu = s.Menu;
  do {
    FileMenu(menu);
    switch (menu.MenuChoice) {
      case 0:
        ui::CloseWindow();
        break;
      case 1:
        ui::CloseWindow();
        program::NewProgram(link, cat, s.Program, menu, ShowHelp);
        break;
      case 2:
        ui::CloseWindow();
        program::OpenProgramFile(link, cat, s.Program, menu, ShowHelp);
        break;
      case 3:
        ui::CloseWindow();
        program::OpenDriveProgram(link, cat, s.Program, menu, ShowHelp);
        break;
      case 4:
        ui::CloseWindow();
        s.Bar.MainChoice = kBarEnd;
        break;
      default:
        break;
    }
    // The program screens leave their own pick-list results in MenuChoice; the pull-down
    // opens again unless that is 0 or 4.
  } while (menu.MenuChoice != 0 && menu.MenuChoice != 4);
}

// Parameter pull-down: link settings, the drive's parameters, a parameter file.
void ParameterLoop(drivelink::LinkState& link, Session& s) {
  params::CatalogueState& cat = s.Catalogue;
  ui::MenuState& menu = s.Menu;
  do {
    ParameterMenu(menu);
    switch (menu.MenuChoice) {
      case 0:
        ui::CloseWindow();
        break;
      case 1:
        // The link dialog leaves its own window open on top of the pull-down.
        ConfigureLink(link, cat, menu);
        ui::CloseWindow();
        menu.MenuChoice = 1;
        break;
      case 2:
        ui::CloseWindow();
        if (link.DrivePresent) params::ReadDriveParameters(link, cat, menu);
        break;
      case 3:
        ui::CloseWindow();
        params::LoadParameterFile(link, cat, menu);
        break;
      default:
        break;
    }
    // Closes the pull-down after the link dialog, or whatever an action left open; with no
    // window open it does nothing.
    ui::CloseWindow();
  } while (menu.MenuChoice != 0);
}

}  // namespace

namespace {

// A pull-down below the bar on the items MenuItems[1..]. Left, Right and "?" come back with a
// flag above lastChoice: the pull-down stays open on the same item.
void PullDown(ui::MenuState& menu, int left, int right, int bottom, int width, std::initializer_list<std::string> items,
              uint16_t lastChoice) {
  ui::OpenWindow(left, 2, right, bottom, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  int count = 0;
  for (const std::string& item : items) menu.MenuItems[++count] = item;
  console::ClearRegion();
  do {
    ui::MenuSelect(1, 1, width, 1, Labels(menu.MenuItems, count), count, menu.MenuChoice, kMenuNormal, kMenuSelected);
  } while (menu.MenuChoice > lastChoice);
}

}  // namespace

void FileMenu(ui::MenuState& menu) {
  PullDown(menu, 1, 22, 7, 22, {std::string(texts::Tx(texts::txt::kFileNew)), std::string(texts::Tx(texts::txt::kFileOpen)),
                         std::string(texts::Tx(texts::txt::kFileOpenDrive)), std::string(texts::Tx(texts::txt::kFileEnd))}, 5);
}

void ParameterMenu(ui::MenuState& menu) {
  PullDown(menu, 12, 30, 6, 16, {std::string(texts::Tx(texts::txt::kParamInterface)), std::string(texts::Tx(texts::txt::kParamDrive)),
                           std::string(texts::Tx(texts::txt::kParamFile))}, 3);
}

void MainMenu(drivelink::LinkState& link, Session& s) {
  params::CatalogueState& cat = s.Catalogue;
  uint16_t& MainChoice = s.Bar.MainChoice;
  MainChoice = kBarFile;
  s.Menu.MenuChoice = 1;
  StoreBarLabels(s.Bar.MainMenuItems);
  do {
    drivelink::ReportTraceFailure(link);
    // The bar goes into the current window, the whole screen: row 1, columns 1-77. Below it,
    // on row 25, the link as it is now (a screen or dialog may have changed it).
    ShowLinkStatus(link);
    ui::MenuSelect(1, 1, 11, 7, Labels(s.Bar.MainMenuItems, 7), 7, MainChoice, kMenuNormal, kMenuSelected);
    ClearLinkStatus();
    switch (MainChoice) {
      case kBarFile:
        FileLoop(link, s);
        break;
      case kBarParameter:
        ParameterLoop(link, s);
        break;
      case kBarManual:
        manual::ManualScreen(link, cat);
        break;
      case kBarTerminal:
        TerminalMode(link);
        console::ClearRegion();
        break;
      case kBarOptions:
        OptionsDialog(link, s.Menu);
        break;
      case kBarHelp:
        ShowHelp();
        ui::CloseWindow();
        break;
      default:
        // " Ende", or a selection carrying a flag (Up, Down, "?"): the bar is shown again.
        break;
    }
  } while (MainChoice != 0 && MainChoice != kBarEnd);
}

}  // namespace app
