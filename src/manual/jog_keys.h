// Keys of the jog screen: reading them into the link's LastKey, the function keys with their
// repeat rule, and the ordinary keys.
#pragma once
#include <cstdint>

#include "manual/jog_state.h"
#include "params/catalogue.h"
#include "ui/key_codes.h"
#include "link/link_state.h"

namespace manual {

using ui::kKeyEsc;

// Reads one key (blocking) into LastKey; for an extended key its second code.
void ReadKeyIntoLastKey(drivelink::LinkState& link, detail::ScreenState& State);
void SetLastKey(drivelink::LinkState& link, detail::ScreenState& State, uint8_t key);   // a plain character
bool LastKeyIsEsc(drivelink::LinkState& link, const detail::ScreenState& State);      // a real Esc, not a second code that happens to be 1Bh
void DiscardKeys();

// A jog that is still on when the screen ends (Esc): stopped as its second key press would, or,
// with the link off-line, with a stop sent all the same.
void StopJogOnLeave(drivelink::LinkState& link, detail::ScreenState& State);
// After the platform stopped a jog behind the screen's back: boxes unlit, position refreshed.
void ShowJogStoppedAside(drivelink::LinkState& link, detail::ScreenState& State);
// The jog stop on the line at once, with its short time limit; nothing drawn, no state.
void SendJogStopNow(drivelink::LinkState& link);
// Gives the platform the jog stop while a jog runs, takes it back when none does. The stop
// clears the jog flags of State: it must be taken back (or replaced) before State is gone.
void UpdateMotionStop(drivelink::LinkState& link, detail::ScreenState& State);

// Second code of an extended key, acted on only with the drive on-line.
void ActOnFunctionKey(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State, uint8_t scan);
// LastKey as an ordinary key (also when it is still there from an earlier cycle).
void ActOnOrdinaryKey(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State);

}  // namespace manual
