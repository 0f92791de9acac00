// Keys of the jog screen: reading them into drivelink::LastKey, the function keys with their
// repeat rule, and the ordinary keys.
#pragma once
#include <cstdint>

namespace manual {

constexpr uint8_t kEsc = 0x1B;

// Reads one key (blocking) into LastKey; for an extended key its second code.
void ReadKeyIntoLastKey();
void SetLastKey(uint8_t key);   // a plain character
bool LastKeyIsEsc();            // a real Esc, not a second code that happens to be 1Bh
void DiscardKeys();

// Second code of an extended key, acted on only with the drive on-line.
void ActOnFunctionKey(uint8_t scan);
// LastKey as an ordinary key (also when it is still there from an earlier cycle).
void ActOnOrdinaryKey();

}  // namespace manual
