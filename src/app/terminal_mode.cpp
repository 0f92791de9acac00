#include "app/terminal_mode.h"

#include <cstdint>

#include "link/com_port.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/key_codes.h"

namespace app {

namespace {

using ui::kKeyEsc;
// One key at most per pass, then this pause: about five keys a second reach the drive.
constexpr int kPassPauseMs = 200;
// A drive that talks without pause is drained for this long before the keyboard is looked at.
constexpr int kDrainSeconds = 4;

int ClockSecond() {
  return static_cast<int>((platform::Current().TimeOfDayMs() / 1000) % 60);
}

}  // namespace

void TerminalMode(drivelink::LinkState& link) {
  auto& backend = platform::Current();
  console::ClearRegion();
  console::WriteLine(texts::Tx(texts::txt::kTerminalQuit));
  while (backend.KeyAvailable()) backend.ReadKey();

  bool done = false;
  bool scanCodeNext = false;  // the second code of an extended key is sent, never taken as Esc
  while (!done) {
    drivelink::ReportTraceFailure(link);  // the window restores the cells it covered
    if (!scanCodeNext && backend.DropKeysThroughEscape()) {
      // Esc typed ahead (after a paste, say) ends the terminal now; the keys before it are
      // not sent.
      done = true;
    } else if (backend.KeyAvailable()) {
      uint8_t key = backend.ReadKey();
      if (scanCodeNext) {
        drivelink::WriteChar(link, key);
        scanCodeNext = false;
      } else if (key == kKeyEsc) {
        done = true;  // the pass is finished first
      } else {
        drivelink::WriteChar(link, key);
        scanCodeNext = key == 0;
      }
    }
    backend.Pause(kPassPauseMs);

    // The limit counts as reached once the clock's second is at or past it (counted across
    // the change of minute): a drain that misses the exact second must not run for a minute.
    int s0 = ClockSecond();
    bool limitReached = false;
    while (drivelink::CharWaiting(link) && !limitReached) {
      int elapsed = (ClockSecond() - s0 + 60) % 60;
      if (elapsed >= kDrainSeconds) limitReached = true;  // this character is still read
      // Received bytes are cells like any other text, never raw output to the terminal.
      console::Write(static_cast<char>(drivelink::ReadChar(link)));
    }
  }
}

}  // namespace app
