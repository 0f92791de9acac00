#include "manual/jog_cycle.h"

#include <string>

#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "manual/jog_keys.h"
#include "manual/jog_state.h"
#include "manual/jog_windows.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/value_text.h"
#include "platform/backend.h"
#include "ui/window_stack.h"

namespace manual {
namespace {

// Off-line pass: how long to wait for a key. Short enough that the screen answers at once,
// long enough that an idle screen costs next to no CPU.
constexpr int kIdleWaitMs = 50;
// After a reconnect the drive gets time before the next poll.
constexpr int kReconnectPauseMs = 500;


// Reads the keys waiting between two reconnect attempts into LastKey; true on Esc.
bool EscAmongWaitingKeys(detail::ScreenState& State) {
  auto& keys = platform::Current();
  while (keys.KeyAvailable()) {
    ReadKeyIntoLastKey(State);
    if (LastKeyIsEsc(State)) return true;
  }
  return false;
}

void TryKnownDrives(detail::ScreenState& State) {
  bool found = false;
  for (int k = 1; k <= drivelink::DriveCount; ++k) {
    if (k > 1 && EscAmongWaitingKeys(State)) break;
    drivelink::DrivePresent = 1;
    uint8_t address = drivelink::DriveList[k];
    if (drivelink::SendCommand("#" + std::to_string(address) + "\r", true) == drivelink::kDone) {
      drivelink::DriveAddress = address;
      platform::Current().Pause(kReconnectPauseMs);
      found = true;
      break;
    }
  }
  if (!found) {
    drivelink::DrivePresent = 0;
    return;
  }
  ReplaceDriveWindow(drivelink::DriveAddress);
  State.ShownDrive = drivelink::DriveAddress;
  State.NoticeShown = false;
  ui::SelectWindow(State.ValueWindow);
}

}  // namespace

void PollDrive(params::CatalogueState& cat, detail::ScreenState& State) {
  auto& s = State;
  if (drivelink::DrivePresent != 1) return;
  std::string answer;
  if (drivelink::QueryNumber("P1300", answer) != drivelink::kDone) {
    drivelink::DrivePresent = 0;
    return;  // the inputs stay as shown; no further query in this cycle
  }
  params::SetValue(cat, params::kP1300, answer);
  int inputs = params::ValueAsInt16(answer);
  if (inputs != s.LastInputs) {
    s.LastInputs = inputs;
    ui::SelectWindow(kInputsWindow);
    WriteInputBits(inputs);
    ui::SelectWindow(s.ValueWindow);
  }
  for (int row = 1; row <= 2; ++row) {
    int entry = row == 1 ? params::kP11 : params::kP12;
    if (drivelink::QueryValue(cat.ParameterCatalogue[entry].Number, answer) != drivelink::kDone) break;
    if (answer == cat.ParameterCatalogue[entry].Value && s.StatusRowShown[row - 1]) continue;
    ui::SelectWindow(kMessagesWindow);
    params::SetValue(cat, entry, answer);
    WriteStatusRow(cat, row);
    s.StatusRowShown[row - 1] = true;
    ui::SelectWindow(s.ValueWindow);
  }
}

void HandleKey(params::CatalogueState& cat, detail::ScreenState& State) {
  ShowJogStoppedAside(State);
  auto& keys = platform::Current();
  if (drivelink::DrivePresent != 1) keys.WaitKey(kIdleWaitMs);
  if (keys.KeyAvailable()) {
    ReadKeyIntoLastKey(State);
    if (State.LastKeyIsScan) {
      if (drivelink::DrivePresent == 1) ActOnFunctionKey(cat, State, drivelink::LastKey);
      return;
    }
    if (LastKeyIsEsc(State)) {
      State.Leave = true;
      return;
    }
  }
  ActOnOrdinaryKey(cat, State);
}

void KeepLinkAlive(detail::ScreenState& State) {
  auto& s = State;
  if (drivelink::DrivePresent != 1) {
    // However the link went off-line, window 23 says so while the screen tries to reconnect.
    if (!s.NoticeShown) {
      ReplaceByNotice();
      s.NoticeShown = true;
      ui::SelectWindow(s.ValueWindow);
    }
    TryKnownDrives(State);
    return;
  }
  drivelink::ShowPositionStatus(kPositionWindow, kDriveWindow, s.ValueWindow);
  if (drivelink::DrivePresent != 1) {
    s.NoticeShown = true;
    return;
  }
  std::string answer;
  if (!s.MotorShownOn && drivelink::QueryValue("P134", answer) == drivelink::kDone && answer == "ON") {
    DrawBox(kBoxMotorOff, false);
    DrawBox(kBoxMotorOn, true);
    s.MotorShownOn = true;
    ui::SelectWindow(s.ValueWindow);
  }
}

}  // namespace manual
