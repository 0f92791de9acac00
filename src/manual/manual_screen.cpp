#include "manual/manual_screen.h"

#include <string>

#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "manual/jog_cycle.h"
#include "manual/jog_keys.h"
#include "manual/jog_state.h"
#include "manual/jog_windows.h"
#include "manual/value_fields.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/editor.h"
#include "params/param_file.h"
#include "params/value_text.h"
#include "platform/backend.h"
#include "platform/motion_stop.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/key_codes.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace manual {

namespace {

using ui::kKeyEnter;
constexpr uint8_t kQuestionFrame = ui::kWhiteOnBlue;
constexpr int kSavedNoticeMs = 8000;

bool Online(drivelink::LinkState& link) { return link.DrivePresent; }

void ShowMotorBoxes(drivelink::LinkState& link, detail::ScreenState& State) {
  std::string answer;
  if (Online(link) && drivelink::QueryValue(link, "P134", answer) == drivelink::kDone && answer == "ON") {
    State.MotorShownOn = true;
  }
  for (int box = kBoxMotorOn; box <= kBoxStop; ++box) {
    OpenBox(box, (box == kBoxMotorOn && State.MotorShownOn) || (box == kBoxMotorOff && !State.MotorShownOn));
  }
}

void ShowOutputs(drivelink::LinkState& link, params::CatalogueState& cat) {
  for (int k = 1; k <= 4; ++k) {
    std::string answer;
    if (drivelink::QueryNumber(link, "O" + std::to_string(k), answer) == drivelink::kDone) {
      params::SetValue(cat, params::OutputIndex(k), answer);
    }
    OpenOutputBox(cat, k);
  }
}

void ShowPosition(drivelink::LinkState& link) {
  OpenPositionWindow();
  // Keep the "In Position" memory in step with what this fresh window shows, or the status
  // refresh would never write the mark while the drive stands.
  link.InPositionShown = false;
  if (!Online(link)) return;
  std::string answer;
  if (drivelink::QueryValue(link, "P51", answer) == drivelink::kDone) {
    console::GotoXY(1, 1);
    console::Write("Pos:" + answer);
  }
  // Unanswered (its box has been shown), the answer stays the position text: no mark.
  (void)drivelink::QueryNumber(link, "P336", answer);
  bool inPosition = answer == "1";
  console::GotoXY(1, 2);
  console::Write(inPosition ? std::string(texts::Tx(texts::txt::kInPosition)) : std::string(12, ' '));
  link.InPositionShown = inPosition;
}

void ShowInputs(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  int inputs = 0;
  std::string answer;
  if (drivelink::QueryNumber(link, "P1300", answer) == drivelink::kDone) {
    params::SetValue(cat, params::kP1300, answer);
    inputs = params::ValueAsInt16(answer);
  }
  State.LastInputs = inputs;
  OpenInputsWindow(inputs);
}

void ShowMessages(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  OpenMessagesWindow();
  if (!Online(link)) return;
  for (int row = 1; row <= 2; ++row) {
    int entry = row == 1 ? params::kP11 : params::kP12;
    console::GotoXY(1, row);
    console::Write(row == 1 ? texts::Tx(texts::txt::kErrorRow) : texts::Tx(texts::txt::kWarningRow));
    std::string answer;
    if (drivelink::QueryValue(link, cat.ParameterCatalogue[entry].Number, answer) == drivelink::kDone) {
      params::SetValue(cat, entry, answer);
      params::ShowStatusText(cat, entry, true);
      State.StatusRowShown[row - 1] = true;
    }
  }
}

void ShowDrive(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& s = State;
  if (!Online(link)) {
    OpenNoticeWindow();
    s.NoticeShown = true;
    return;
  }
  // The first known drive; an on-line link whose configuration file lists no drive has only its
  // own address.
  s.ShownDrive = link.DriveCount > 0 ? link.DriveList[1] : link.DriveAddress;
  OpenDriveWindow(s.ShownDrive);
  // Addresses the drive for every command of the screen: they carry no address of their own.
  // A refusal has shown its box; the screen opens all the same.
  (void)drivelink::SendCommand(link, "#" + std::to_string(s.ShownDrive) + "\r", false);
}

void OpenScreen(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  ShowMotorBoxes(link, State);
  ShowOutputs(link, cat);
  OpenValueWindows(cat, State);
  SetLastKey(link, State, ' ');
  State.ValueField = 0;
  State.SlowLeftOn = State.FastLeftOn = State.MoveStarted = false;
  ShowPosition(link);
  ShowInputs(link, cat, State);
  for (int box = kBoxFastLeft; box <= kBoxResetWarnings; ++box) OpenBox(box, false);
  ShowMessages(link, cat, State);
  ShowDrive(link, State);
  ui::SelectWindow(State.ValueWindow);
}

void RunCycle(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  State.Leave = false;
  while (!State.Leave && !LastKeyIsEsc(link, State)) {
    PollDrive(link, cat, State);
    HandleKey(link, cat, State);
    KeepLinkAlive(link, State);
  }
}

// Reads a whole key: an extended key's second code is taken too, so that it cannot answer the
// next question. Returns 0 for an extended key.
uint8_t ReadAnswer() {
  auto& keys = platform::Current();
  uint8_t key = keys.ReadKey();
  if (key == 0) keys.ReadKey();
  return key;
}

void OpenQuestion(int x2, int y2) {
  ui::OpenWindow(20, 5, x2, y2, ui::kBlueOnCyan, kQuestionFrame, ui::SingleFrame(), "");
  console::SetTextColor(1);
}

void AskSaves(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  if (Online(link)) {
    OpenQuestion(62, 7);
    console::Write(texts::Tx(texts::txt::kAskSaveEeprom));
    uint8_t key = ReadAnswer();
    if ((key == 'y' || key == 'Y' || key == kKeyEnter) &&
        drivelink::SendCommand(link, "#P1004=2\r", false) == drivelink::kDone) {
      console::ClearRegion();
      console::Write(texts::Tx(texts::txt::kEepromSaved));
      platform::Current().Pause(kSavedNoticeMs);
    }
    ui::CloseWindow();
  }
  if (Online(link)) {
    OpenQuestion(51, 8);
    console::WriteLine(texts::Tx(texts::txt::kAskSaveToFileJog));
    console::Write(texts::Tx(texts::txt::kYesNoKeysJog));
    ReadKeyIntoLastKey(link, State);
    uint8_t key = State.LastKeyIsScan ? 0 : link.LastKey;
    if (key == 'j' || key == 'J' || key == 'y' || key == 'Y') params::SaveParameterFile(cat);
    ui::CloseWindow();
  }
}

// A visit that ends by an exception (a terminating signal, a lost terminal) leaves a running
// jog to the platform, which stops it when the tool ends: the stop it holds then no longer
// refers to the visit's state.
// The link outlives the screen (its owner is the program's screen run).
struct LeftJogStop {
  drivelink::LinkState& link;
  ~LeftJogStop() {
    if (platform::MotionStopSet()) platform::SetMotionStop([&l = link] { SendJogStopNow(l); });
  }
};

}  // namespace

void ResetManual() { platform::SetMotionStop(nullptr); }

void ManualScreen(drivelink::LinkState& link, params::CatalogueState& cat) {
  ResetManual();
  detail::ScreenState State;
  LeftJogStop keepStop{link};
  int below = ui::TopLevel();
  OpenScreen(link, cat, State);
  RunCycle(link, cat, State);
  // No jog goes on once the screen whose keys end it is gone.
  StopJogOnLeave(link, State);
  AskSaves(link, cat, State);
  while (ui::TopLevel() > below) ui::CloseWindow();
  platform::SetMotionStop(nullptr);
}

}  // namespace manual
