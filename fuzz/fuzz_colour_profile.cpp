// The colour profile FARBEN.PRM: the input is the file. Each of the first ten bytes sets its
// setting; a shorter file leaves the settings it has no byte for at their defaults; byte 2
// picks a frame set only for 1, 2 and 3; byte 9 is a flag. Then the toolkit starts on it and a
// menu is drawn and left with Esc.
#include <string>

#include "support/fuzz_support.h"
#include "ui/colour_profile.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("FARBEN.PRM", data, size);
  fuzz::Session session("\x1b", 10);  // starts the toolkit, which reads the profile

  ui::ColourProfile d;
  d.DefaultFrame = std::string(ui::DoubleFrame());
  const ui::ColourProfile& p = ui::Profile();
  auto byte = [&](size_t i, uint8_t dflt) { return i < size ? data[i] : dflt; };
  FUZZ_CHECK(p.WindowColour1 == byte(0, d.WindowColour1), "window colour 1");
  FUZZ_CHECK(p.WindowColour2 == byte(1, d.WindowColour2), "window colour 2");
  std::string frame = d.DefaultFrame;
  if (size > 2 && data[2] == 1) frame = std::string(ui::SingleFrame());
  if (size > 2 && data[2] == 3) frame = std::string(ui::BlankFrame());
  FUZZ_CHECK(p.DefaultFrame == frame, "default frame set");
  FUZZ_CHECK(p.WindowColour3 == byte(3, d.WindowColour3), "window colour 3");
  FUZZ_CHECK(p.WindowColour4 == byte(4, d.WindowColour4), "window colour 4");
  FUZZ_CHECK(p.WindowColour5 == byte(5, d.WindowColour5), "window colour 5");
  FUZZ_CHECK(p.WindowColour6 == byte(6, d.WindowColour6), "window colour 6");
  FUZZ_CHECK(p.MenuNormal == byte(7, d.MenuNormal), "menu normal colour");
  FUZZ_CHECK(p.MenuHighlight == byte(8, d.MenuHighlight), "menu highlight colour");
  FUZZ_CHECK(p.MenuFlag == (size > 9 ? data[9] != 0 : d.MenuFlag), "menu flag");

  const std::string before = fuzz::Session::Screen();
  ui::OpenWindow(26, 4, 46, 7, 0x35, 0x33, ui::SingleFrame(), "");
  const std::string labels[] = {"Automatisch", "Manuell Einstellen"};
  uint16_t choice = 1;
  ui::MenuSelect(1, 1, 19, 1, labels, 2, choice, 0x38, 0x3A);
  FUZZ_CHECK(choice == 0, "Esc does not leave the menu");
  ui::CloseWindow();
  FUZZ_CHECK(fuzz::Session::Screen() == before, "the picture is not restored");
  return 0;
}
