// The start of the tool: splash screen, the question how the drive is reached, and bringing
// the link on-line or leaving it off-line.
#pragma once
#include <cstdint>

#include "link/link_state.h"

#include "params/catalogue.h"

namespace app {

// Answers of the connection question.
constexpr uint8_t kConnectAutomatic = 0;
constexpr uint8_t kConnectConfigFile = 1;
constexpr uint8_t kConnectNoDrive = 2;

// Shows the splash window until a key is pressed.
void ShowSplash();
// Asks how the drive is reached: "1" or Enter -> automatic search, "2" -> configuration file,
// any other key -> no drive.
uint8_t AskDriveConnection();
// Establishes the link as answered (search, configuration file or none), builds the catalogue
// and, when a drive answered, addresses it and selects the German texts.
void StartLink(drivelink::LinkState& link, params::CatalogueState& cat, uint8_t connection);

}  // namespace app
