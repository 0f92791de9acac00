// Reading keys for the program screens.
#include "program/editor_keys.h"

#include "platform/backend.h"

namespace program {
namespace {

// A key read while dropping the repeats of a cursor key that was not one of them: it is the
// next key the screens get.
bool gHeld = false;
Key gHeldKey;

Key ReadFromKeyboard() {
  auto& backend = platform::Current();
  Key key;
  uint8_t code = backend.ReadKey();
  if (code == 0) {
    key.Extended = true;
    code = backend.ReadKey();
  }
  key.Code = code;
  return key;
}

}  // namespace

Key ReadWholeKey() {
  if (gHeld) {
    gHeld = false;
    return gHeldKey;
  }
  return ReadFromKeyboard();
}

bool KeyWaiting() { return gHeld || platform::Current().KeyAvailable(); }

bool PollKey(Key& key) {
  if (!KeyWaiting()) return false;
  key = ReadWholeKey();
  return true;
}

void DropWaitingKeys() {
  gHeld = false;
  auto& backend = platform::Current();
  while (backend.KeyAvailable()) backend.ReadKey();
}

void DropRepeatsOf(const Key& key) {
  if (gHeld) return;  // the key behind the repeats is already found
  auto& backend = platform::Current();
  while (backend.KeyAvailable()) {
    Key next = ReadFromKeyboard();
    if (next.Extended != key.Extended || next.Code != key.Code) {
      gHeld = true;
      gHeldKey = next;
      return;
    }
  }
}

void ResetEditorKeys() { gHeld = false; }

}  // namespace program
