#include "params/key_input.h"

#include "platform/backend.h"

namespace params {

int ReadKeyCode() {
  auto& b = platform::Current();
  uint8_t code = b.ReadKey();
  // The second code of an extended key is taken with it, so that a scan code such as 20h (Alt+D)
  // or 2Dh (Alt+X) is never read as a Space or a "-" of its own.
  if (code == 0 && b.KeyAvailable()) return kExtended | b.ReadKey();
  return code;
}

bool IsYes(int key, bool german, bool returnIsYes) {
  if (key == 'y' || key == 'Y') return true;
  if (german && (key == 'j' || key == 'J')) return true;
  return returnIsYes && key == kKeyReturn;
}

}  // namespace params
