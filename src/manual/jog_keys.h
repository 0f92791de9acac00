// Keys of the jog screen: reading them into drivelink::LastKey, the function keys with their
// repeat rule, and the ordinary keys.
#pragma once
#include <cstdint>

#include "ui/key_codes.h"

namespace manual {

using ui::kKeyEsc;

// Reads one key (blocking) into LastKey; for an extended key its second code.
void ReadKeyIntoLastKey();
void SetLastKey(uint8_t key);   // a plain character
bool LastKeyIsEsc();            // a real Esc, not a second code that happens to be 1Bh
void DiscardKeys();

// A jog that is still on when the screen ends (Esc): stopped as its second key press would, or,
// with the link off-line, with a stop sent all the same.
void StopJogOnLeave();
// After the platform stopped a jog behind the screen's back: boxes unlit, position refreshed.
void ShowJogStoppedAside();
// Gives the platform the jog stop while a jog runs, takes it back when none does.
void UpdateMotionStop();

// Second code of an extended key, acted on only with the drive on-line.
void ActOnFunctionKey(uint8_t scan);
// LastKey as an ordinary key (also when it is still there from an earlier cycle).
void ActOnOrdinaryKey();

}  // namespace manual
