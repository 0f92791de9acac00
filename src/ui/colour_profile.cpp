// FARBEN.PRM: single bytes, no text. Bytes 0-6 belong to the windows, 7-9 to the menus.
// A shorter file sets only the settings it has bytes for; a missing one changes nothing.
#include "ui/colour_profile.h"

#include <cstdio>

#include "platform/file_io.h"
#include "ui/window_stack.h"

namespace ui {
namespace {
constexpr const char* kProfileFile = "FARBEN.PRM";

ColourProfile Defaults() {
  ColourProfile p;
  p.DefaultFrame = std::string(DoubleFrame());
  return p;
}
ColourProfile g = Defaults();

// Reads up to n bytes from offset; returns how many there were, -1 when the file is missing.
int ReadProfileBytes(long offset, unsigned char* out, int n) {
  // Only a regular file: a named pipe in its place would hold up the start for ever.
  std::FILE* f = platform::OpenRegularFileStream(kProfileFile);
  if (!f) return -1;
  int got = 0;
  if (std::fseek(f, offset, SEEK_SET) == 0) got = static_cast<int>(std::fread(out, 1, n, f));
  std::fclose(f);
  return got;
}
}  // namespace

void ResetColourProfile() { g = Defaults(); }

void ResetColourProfileWindowPart() {
  ColourProfile d = Defaults();
  g.WindowColour1 = d.WindowColour1;
  g.WindowColour2 = d.WindowColour2;
  g.DefaultFrame = d.DefaultFrame;
  g.WindowColour3 = d.WindowColour3;
  g.WindowColour4 = d.WindowColour4;
  g.WindowColour5 = d.WindowColour5;
  g.WindowColour6 = d.WindowColour6;
}

void ResetColourProfileMenuPart() {
  ColourProfile d = Defaults();
  g.MenuNormal = d.MenuNormal;
  g.MenuHighlight = d.MenuHighlight;
  g.MenuFlag = d.MenuFlag;
}

void ReadColourProfileWindowPart() {
  unsigned char b[7];
  int n = ReadProfileBytes(0, b, 7);
  if (n > 0) g.WindowColour1 = b[0];
  if (n > 1) g.WindowColour2 = b[1];
  if (n > 2) {
    switch (b[2]) {
      case 1: g.DefaultFrame = std::string(SingleFrame()); break;
      case 2: g.DefaultFrame = std::string(DoubleFrame()); break;
      case 3: g.DefaultFrame = std::string(BlankFrame()); break;
      default: break;  // any other value keeps the set
    }
  }
  if (n > 3) g.WindowColour3 = b[3];
  if (n > 4) g.WindowColour4 = b[4];
  if (n > 5) g.WindowColour5 = b[5];
  if (n > 6) g.WindowColour6 = b[6];
}

void ReadColourProfileMenuPart() {
  unsigned char b[3];
  int n = ReadProfileBytes(7, b, 3);
  if (n > 0) g.MenuNormal = b[0];
  if (n > 1) g.MenuHighlight = b[1];
  if (n > 2) g.MenuFlag = b[2] != 0;
}

const ColourProfile& Profile() { return g; }

}  // namespace ui
