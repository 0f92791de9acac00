// Reading keys for the program screens.
#include "program/editor_keys.h"
#include "program/program_state.h"

#include "platform/backend.h"

namespace program {
namespace {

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

Key ReadWholeKey(ProgramState& ps) {
  if (ps.KeyHeld) {
    ps.KeyHeld = false;
    return ps.HeldKey;
  }
  return ReadFromKeyboard();
}

bool KeyWaiting(ProgramState& ps) { return ps.KeyHeld || platform::Current().KeyAvailable(); }

bool PollKey(ProgramState& ps, Key& key) {
  if (!KeyWaiting(ps)) return false;
  key = ReadWholeKey(ps);
  return true;
}

void DropWaitingKeys(ProgramState& ps) {
  ps.KeyHeld = false;
  auto& backend = platform::Current();
  while (backend.KeyAvailable()) backend.ReadKey();
}

void DropRepeatsOf(ProgramState& ps, const Key& key) {
  if (ps.KeyHeld) return;  // the key behind the repeats is already found
  auto& backend = platform::Current();
  while (backend.KeyAvailable()) {
    Key next = ReadFromKeyboard();
    if (next.Extended != key.Extended || next.Code != key.Code) {
      ps.KeyHeld = true;
      ps.HeldKey = next;
      return;
    }
  }
}

}  // namespace program
