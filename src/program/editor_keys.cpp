// Reading keys for the program screens.
#include "program/editor_keys.h"

#include "platform/backend.h"

namespace program {

Key ReadWholeKey() {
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

bool PollKey(Key& key) {
  if (!platform::Current().KeyAvailable()) return false;
  key = ReadWholeKey();
  return true;
}

void DropWaitingKeys() {
  auto& backend = platform::Current();
  while (backend.KeyAvailable()) backend.ReadKey();
}

}  // namespace program
