// The help viewer on a fuzzed VEXAHILF.TXT, paged with keys from the input. The viewer reads at
// most 500 lines, shows at most 80 characters of a line, never shows the closing line, and
// leaves the picture as it found it.
//
// Byte 0: n (0..31), then n bytes that pick keys (PgDn, PgUp, Up, Down, other keys, extended
// keys); after them Esc is pressed until the viewer has closed.
#include <string>

#include "app/help_viewer.h"
#include "platform/screen.h"
#include "support/fuzz_support.h"
#include "ui/window_stack.h"

namespace {

void Press(platform::VirtualBackend& vb, uint8_t pick) {
  static const uint8_t scans[] = {0x51, 0x49, 0x48, 0x50, 0x3B, 0x47};
  static const uint8_t plain[] = {'Q', 'I', 'H', 'P', 'x', '\r', ' '};
  if (pick & 0x80) {
    vb.ExtendedKey(scans[pick % sizeof scans]);
  } else {
    vb.Key(plain[pick % sizeof plain]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::Session session("\x1b", 10);
  size_t keys = in.Byte() % 32;
  for (char pick : in.Bytes(keys)) Press(session.vb, static_cast<uint8_t>(pick));
  fuzz::WriteFile("VEXAHILF.TXT", in.Rest());

  // Whatever lies under the viewer's window: a menu bar in row 1.
  console::GotoXY(1, 1);
  console::Write(" Datei  Parameter  Hilfe");
  const std::string before = fuzz::Session::Screen();
  app::ShowHelp();
  FUZZ_CHECK(ui::TopLevel() == 0, "the viewer's window stayed open");
  FUZZ_CHECK(fuzz::Session::Screen() == before, "the picture is not restored after the viewer");
  return 0;
}
