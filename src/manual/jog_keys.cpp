#include "manual/jog_keys.h"

#include <string>
#include <string_view>

#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "manual/jog_state.h"
#include "manual/jog_windows.h"
#include "manual/value_fields.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "platform/backend.h"
#include "platform/motion_stop.h"
#include "platform/screen.h"
#include "ui/key_codes.h"
#include "ui/window_stack.h"

namespace manual {
namespace {

using ui::kScanF1, ui::kScanF2, ui::kScanF3, ui::kScanF4, ui::kScanF5, ui::kScanF6, ui::kScanF7, ui::kScanF8;
using ui::kScanShiftF3, ui::kScanShiftF4, ui::kScanCtrlF1, ui::kScanCtrlF4, ui::kScanCtrlF5, ui::kScanCtrlF6;
using ui::kKeyTab, ui::kKeyEnter, ui::kKeyCtrlA;

[[nodiscard]] drivelink::LinkStatus Send(drivelink::LinkState& link, std::string_view command) {
  return drivelink::SendCommand(link, command, false);
}
// For the commands whose outcome changes nothing on the screen: a refused or unanswered one has
// shown its box, and the screen goes on with the next key.
void SendAndGoOn(drivelink::LinkState& link, std::string_view command) { (void)Send(link, command); }

constexpr std::string_view kJogStop = "#p1031=0\r";
// The stop sent when the screen cannot be reached: the drive echoes and acknowledges it within
// some 20 ms at 9600 baud, 150 ms at 1200; a drive that is silent for longer than this would not
// take it anyway, and the tool must not hang on its way out.
constexpr int kJogStopLimitMs = 1000;

}  // namespace

void SendJogStopNow(drivelink::LinkState& link) {
  // Nothing can be shown or done about a stop the drive did not take: the tool is on its way out.
  (void)drivelink::SendCommandNow(link, kJogStop, kJogStopLimitMs);
}

namespace {

// Called by the platform (terminal too small, tool ending), maybe inside a wait of another
// transaction: only the line and the flags, nothing drawn. The flags go off at once, so that a
// key read after the terminal is back acts on a screen without a jog.
void StopJogAside(drivelink::LinkState& link, detail::ScreenState& State) {
  SendJogStopNow(link);
  State.SlowLeftOn = State.FastLeftOn = State.RightJogOn = false;
  State.JogStoppedAside = true;
}

// After a command of F1, F2, F5-F8: a key typed meanwhile is read into LastKey. When it is the
// same function key and yet another key waits (the keyboard repeating), the key acts again.
// Anything else stays in LastKey; an ordinary key is acted on in the next cycle.
bool RepeatRule(drivelink::LinkState& link, detail::ScreenState& State, uint8_t scan) {
  auto& keys = platform::Current();
  if (!keys.KeyAvailable()) return false;
  ReadKeyIntoLastKey(link, State);
  return keys.KeyAvailable() && State.LastKeyIsScan && link.LastKey == scan;
}

void RefreshPositionAfterJog(drivelink::LinkState& link, detail::ScreenState& State) {
  drivelink::ShowPositionStatus(link, kPositionWindow, kInputsWindow, State.ValueWindow);
  if (!link.DrivePresent) State.NoticeShown = true;
}

// The end of every jog: stop command, position, keys typed during the jog dropped.
void StopJog(drivelink::LinkState& link, detail::ScreenState& State) {
  SendAndGoOn(link, kJogStop);
  if (State.MoveStarted) RefreshPositionAfterJog(link, State);
  DiscardKeys();
  State.MoveStarted = false;
}

void EndLeftJogs(detail::ScreenState& State) {
  if (State.SlowLeftOn) DrawBox(kBoxSlowLeft, false);
  if (State.FastLeftOn) DrawBox(kBoxFastLeft, false);
  State.SlowLeftOn = State.FastLeftOn = false;
}

// F1/F2: the motor box lit and the command sent for as long as the key repeats.
void SwitchMotor(drivelink::LinkState& link, detail::ScreenState& State, bool on) {
  const auto lit = on ? kBoxMotorOn : kBoxMotorOff;
  do {
    State.MotorShownOn = on;
    DrawBox(on ? kBoxMotorOff : kBoxMotorOn, false);
    DrawBox(lit, true);
    SendAndGoOn(link, on ? "#ON\r" : "#OFF\r");
  } while (RepeatRule(link, State, on ? kScanF1 : kScanF2));
  DrawBox(lit, true);
}

void MotorOn(drivelink::LinkState& link, detail::ScreenState& State) { SwitchMotor(link, State, true); }

void MotorOff(drivelink::LinkState& link, detail::ScreenState& State) { SwitchMotor(link, State, false); }

// F3 / Shift+F3: a left jog that runs until the same key again. Switching between slow and fast
// sends no stop: the new jog command replaces the running one in the drive.
void ToggleLeftJog(drivelink::LinkState& link, detail::ScreenState& State, bool fast) {
  bool& mine = fast ? State.FastLeftOn : State.SlowLeftOn;
  bool& other = fast ? State.SlowLeftOn : State.FastLeftOn;
  int myBox = fast ? kBoxFastLeft : kBoxSlowLeft;
  if (other) {
    DrawBox(fast ? kBoxSlowLeft : kBoxFastLeft, false);
    other = false;
  }
  mine = !mine;
  if (mine) {
    DrawBox(myBox, true);
    UpdateMotionStop(link, State);  // before the command: the tool may be ended while it is on its way
    if (Send(link, fast ? "#p1031=4\r" : "#p1031=1\r") != drivelink::kDone) mine = false;
    State.MoveStarted = true;
  } else {
    StopJog(link, State);
  }
  if (!mine) DrawBox(myBox, false);
  UpdateMotionStop(link, State);
}

// F4 / Shift+F4: a right jog while the program waits for the next key. That key only stops
// the jog (a keyboard repeat of the same key too); it is not acted on otherwise.
void RightJogUntilKey(drivelink::LinkState& link, detail::ScreenState& State, bool fast) {
  State.RightJogOn = true;
  UpdateMotionStop(link, State);
  EndLeftJogs(State);
  int box = fast ? kBoxFastRight : kBoxSlowRight;
  if (Send(link, fast ? "#p1031=8\r" : "#p1031=2\r") == drivelink::kDone) {
    DrawBox(box, true);
    State.MoveStarted = true;
    auto& keys = platform::Current();
    if (keys.ReadKey() == 0) keys.ReadKey();
  }
  StopJog(link, State);
  State.RightJogOn = false;
  UpdateMotionStop(link, State);
  DrawBox(box, false);
}

// F5, F6, F7: light the box, send, repeat rule, restore. The status of the last command tells
// whether a motion was started.
[[nodiscard]] drivelink::LinkStatus PulseBox(drivelink::LinkState& link, detail::ScreenState& State, int box, std::string_view command, uint8_t scan) {
  drivelink::LinkStatus status;
  do {
    DrawBox(box, true);
    status = Send(link, command);
  } while (RepeatRule(link, State, scan));
  DrawBox(box, false);
  return status;
}

void Stop(drivelink::LinkState& link, detail::ScreenState& State) {
  do {
    EndLeftJogs(State);
    DrawBox(kBoxStop, true);
    SendAndGoOn(link, "#s\r");
    UpdateMotionStop(link, State);  // only now: "#s" has stopped the drive
  } while (RepeatRule(link, State, kScanF8));
  DrawBox(kBoxStop, false);
}

// The box and the catalogue value change on the key alone, whatever the drive answers.
void ToggleOutput(drivelink::LinkState& link, params::CatalogueState& cat, int k) {
  ui::SelectWindow(kBoxOutput1 + k - 1);
  console::ClearRegion();
  std::string& value = cat.ParameterCatalogue[params::OutputIndex(k)].Value;
  bool on = value != "1";
  WriteOutputText(k, on);
  value = on ? "1" : "0";
  SendAndGoOn(link, "#p120" + std::to_string(k) + "=" + value + "\r");
}

void ResetStatus(drivelink::LinkState& link, int box, std::string_view command) {
  DrawBox(box, true);
  SendAndGoOn(link, command);
  DrawBox(box, false);
}

void SelectDrive(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& s = State;
  drivelink::SelectDriveDialog(link, 71, 19, kDriveWindow, s.ValueWindow, s.ShownDrive);
  s.LastKeyIsScan = false;
  // Window 23 now shows the address the dialog settled on.
  if (link.DrivePresent) s.ShownDrive = link.DriveAddress;
}

}  // namespace

void UpdateMotionStop(drivelink::LinkState& link, detail::ScreenState& State) {
  // Called after the command that ends a jog has gone (F8 clears the flags before its "#s").
  // The stop holds the screen's link; the screen clears it before it returns.
  const auto& s = State;
  if (s.SlowLeftOn || s.FastLeftOn || s.RightJogOn) {
    platform::SetMotionStop([&link, &State] { StopJogAside(link, State); });
  } else {
    platform::SetMotionStop(nullptr);
  }
}

void StopJogOnLeave(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& s = State;
  if (!s.SlowLeftOn && !s.FastLeftOn) return;
  if (link.DrivePresent) {
    // As the jog's second key, but the keys typed after Esc stay: they answer the questions.
    SendAndGoOn(link, kJogStop);
    if (s.MoveStarted) RefreshPositionAfterJog(link, State);
    s.MoveStarted = false;
  } else {
    // Off-line the screen's commands are refused; the drive may only have seemed silent. The
    // stop is a last try: the link is off-line whatever it gets.
    (void)drivelink::SendCommandNow(link, kJogStop, kJogStopLimitMs);
  }
  if (s.SlowLeftOn) DrawBox(kBoxSlowLeft, false);
  if (s.FastLeftOn) DrawBox(kBoxFastLeft, false);
  s.SlowLeftOn = s.FastLeftOn = false;
  UpdateMotionStop(link, State);
  ui::SelectWindow(s.ValueWindow);
}

void ShowJogStoppedAside(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& s = State;
  if (!s.JogStoppedAside) return;
  s.JogStoppedAside = false;
  DrawBox(kBoxSlowLeft, false);
  DrawBox(kBoxFastLeft, false);
  if (s.MoveStarted && link.DrivePresent) RefreshPositionAfterJog(link, State);
  s.MoveStarted = false;
  ui::SelectWindow(s.ValueWindow);
}

void ReadKeyIntoLastKey(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& keys = platform::Current();
  uint8_t key = keys.ReadKey();
  State.LastKeyIsScan = key == 0;
  link.LastKey = key == 0 ? keys.ReadKey() : key;
}

void SetLastKey(drivelink::LinkState& link, detail::ScreenState& State, uint8_t key) {
  link.LastKey = key;
  State.LastKeyIsScan = false;
}

bool LastKeyIsEsc(drivelink::LinkState& link, const detail::ScreenState& State) { return link.LastKey == kKeyEsc && !State.LastKeyIsScan; }

void DiscardKeys() {
  auto& keys = platform::Current();
  while (keys.KeyAvailable()) keys.ReadKey();
}

void ActOnFunctionKey(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State, uint8_t scan) {
  auto& s = State;
  switch (scan) {
    case kScanF1: MotorOn(link, State); break;
    case kScanF2: MotorOff(link, State); break;
    case kScanF3: ToggleLeftJog(link, State, false); break;
    case kScanShiftF3: ToggleLeftJog(link, State, true); break;
    case kScanF4: RightJogUntilKey(link, State, false); break;
    case kScanShiftF4: RightJogUntilKey(link, State, true); break;
    // A refusal has shown its box; a homing run leaves MoveStarted as it is.
    case kScanF5: (void)PulseBox(link, State, kBoxHoming, "#h\r", kScanF5); break;
    case kScanF6:
      if (PulseBox(link, State, kBoxProgram, "#p0=1\r", kScanF6) == drivelink::kDone) s.MoveStarted = true;
      break;
    case kScanF7:
      if (PulseBox(link, State, kBoxMove, "#e\r", kScanF7) == drivelink::kDone) s.MoveStarted = true;
      break;
    case kScanF8: Stop(link, State); break;
    case kScanCtrlF5: ResetStatus(link, kBoxResetErrors, "#p11=0\r"); break;
    case kScanCtrlF6: ResetStatus(link, kBoxResetWarnings, "#p12=0\r"); break;
    default:
      if (scan >= kScanCtrlF1 && scan <= kScanCtrlF4) {
        ToggleOutput(link, cat, scan - kScanCtrlF1 + 1);
        break;
      }
      return;  // any other key does nothing
  }
  ui::SelectWindow(s.ValueWindow);
}

void ActOnOrdinaryKey(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  if (State.LastKeyIsScan) return;
  uint8_t key = link.LastKey;
  if (key == kKeyTab) {
    TabToNextValueWindow(link, State);
  } else if ((key >= '0' && key <= '9') || key == '-' || key == kKeyEnter) {
    EnterValue(link, cat, State);
    DiscardKeys();
    SetLastKey(link, State, '~');
  } else if (key == kKeyCtrlA && link.DrivePresent) {
    SelectDrive(link, State);
  }
}

}  // namespace manual
