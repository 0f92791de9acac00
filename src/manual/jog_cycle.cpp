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
bool EscAmongWaitingKeys(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& keys = platform::Current();
  while (keys.KeyAvailable()) {
    ReadKeyIntoLastKey(link, State);
    if (LastKeyIsEsc(link, State)) return true;
  }
  return false;
}

void TryKnownDrives(drivelink::LinkState& link, detail::ScreenState& State) {
  bool found = false;
  for (int k = 1; k <= link.DriveCount; ++k) {
    if (k > 1 && EscAmongWaitingKeys(link, State)) break;
    link.DrivePresent = true;
    uint8_t address = link.DriveList[k];
    if (drivelink::SendCommand(link, "#" + std::to_string(address) + "\r", true) == drivelink::kDone) {
      link.DriveAddress = address;
      platform::Current().Pause(kReconnectPauseMs);
      found = true;
      break;
    }
  }
  if (!found) {
    link.DrivePresent = false;
    return;
  }
  ReplaceDriveWindow(link.DriveAddress);
  State.ShownDrive = link.DriveAddress;
  State.NoticeShown = false;
  ui::SelectWindow(State.ValueWindow);
}

}  // namespace

void PollDrive(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  auto& s = State;
  if (!link.DrivePresent) return;
  std::string answer;
  if (drivelink::QueryNumber(link, "P1300", answer) != drivelink::kDone) {
    link.DrivePresent = false;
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
    if (drivelink::QueryValue(link, cat.ParameterCatalogue[entry].Number, answer) != drivelink::kDone) break;
    if (answer == cat.ParameterCatalogue[entry].Value && s.StatusRowShown[row - 1]) continue;
    ui::SelectWindow(kMessagesWindow);
    params::SetValue(cat, entry, answer);
    WriteStatusRow(cat, row);
    s.StatusRowShown[row - 1] = true;
    ui::SelectWindow(s.ValueWindow);
  }
}

void HandleKey(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  ShowJogStoppedAside(link, State);
  auto& keys = platform::Current();
  if (!link.DrivePresent) keys.WaitKey(kIdleWaitMs);
  if (keys.KeyAvailable()) {
    ReadKeyIntoLastKey(link, State);
    if (State.LastKeyIsScan) {
      if (link.DrivePresent) ActOnFunctionKey(link, cat, State, link.LastKey);
      return;
    }
    if (LastKeyIsEsc(link, State)) {
      State.Leave = true;
      return;
    }
  }
  ActOnOrdinaryKey(link, cat, State);
}

void KeepLinkAlive(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& s = State;
  if (!link.DrivePresent) {
    // However the link went off-line, window 23 says so while the screen tries to reconnect.
    if (!s.NoticeShown) {
      ReplaceByNotice();
      s.NoticeShown = true;
      ui::SelectWindow(s.ValueWindow);
    }
    TryKnownDrives(link, State);
    return;
  }
  drivelink::ShowPositionStatus(link, kPositionWindow, kDriveWindow, s.ValueWindow);
  if (!link.DrivePresent) {
    s.NoticeShown = true;
    return;
  }
  std::string answer;
  if (!s.MotorShownOn && drivelink::QueryValue(link, "P134", answer) == drivelink::kDone && answer == "ON") {
    DrawBox(kBoxMotorOff, false);
    DrawBox(kBoxMotorOn, true);
    s.MotorShownOn = true;
    ui::SelectWindow(s.ValueWindow);
  }
}

}  // namespace manual
