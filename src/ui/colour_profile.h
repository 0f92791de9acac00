// The optional colour profile FARBEN.PRM: single bytes in the working directory.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
struct ColourProfile {
  uint8_t WindowColour1 = 0x07, WindowColour2 = 0x0F;
  std::string DefaultFrame;  // double-line set unless the profile chose another
  uint8_t WindowColour3 = 0x07, WindowColour4 = 0x07, WindowColour5 = 0x0F, WindowColour6 = 0x78;
  uint8_t MenuNormal = 0x07, MenuHighlight = 0x78;
  bool MenuFlag = true;
};
void ResetColourProfile();
// Defaults of one part only (each part's start resets its own settings before reading).
void ResetColourProfileWindowPart();
void ResetColourProfileMenuPart();
void ReadColourProfileWindowPart();  // bytes 0..6
void ReadColourProfileMenuPart();    // bytes 7..9
const ColourProfile& Profile();
}  // namespace ui
