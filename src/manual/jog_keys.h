// Keys of the jog screen: reading them into the link's LastKey, the function keys with their
// repeat rule, and the ordinary keys.
#pragma once
#include <cstdint>

#include "ui/key_codes.h"
#include "link/link_state.h"

namespace manual {

using ui::kKeyEsc;

// Reads one key (blocking) into LastKey; for an extended key its second code.
void ReadKeyIntoLastKey(drivelink::LinkState& link);
void SetLastKey(drivelink::LinkState& link, uint8_t key);   // a plain character
bool LastKeyIsEsc(drivelink::LinkState& link);            // a real Esc, not a second code that happens to be 1Bh
void DiscardKeys();

// A jog that is still on when the screen ends (Esc): stopped as its second key press would, or,
// with the link off-line, with a stop sent all the same.
void StopJogOnLeave(drivelink::LinkState& link);
// After the platform stopped a jog behind the screen's back: boxes unlit, position refreshed.
void ShowJogStoppedAside(drivelink::LinkState& link);
// Gives the platform the jog stop while a jog runs, takes it back when none does.
void UpdateMotionStop(drivelink::LinkState& link);

// Second code of an extended key, acted on only with the drive on-line.
void ActOnFunctionKey(drivelink::LinkState& link, uint8_t scan);
// LastKey as an ordinary key (also when it is still there from an earlier cycle).
void ActOnOrdinaryKey(drivelink::LinkState& link);

}  // namespace manual
