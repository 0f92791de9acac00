// Program editor figures: the three-row redraw inside the open editor (virtual platform), and a
// continuous host run of a 20-line program without motion through the real serial code against
// the simulated drive on a pseudo-terminal at 9600 baud, against the wire-time limit of the
// transactions it makes.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link_wire.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "program/editor_state.h"
#include "program/host_run.h"
#include "program/program_editor.h"
#include "program/program_state.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace {

// The buffer and editor the measurements run on, as the application would own them.
program::ProgramState ps;

void StartToolkit(drivelink::LinkState& link) {
  std::memset(platform::Cells(), 0, platform::kScreenBytes);
  testkit::StartModules(link);
}

void SetLine(int line, const std::string& text) {
  for (size_t c = 0; c < text.size() && c < program::kTextColumns; ++c) ps.ProgramBuffer[line][c + 1] = text[c];
}

// --- three-row redraw, measured from inside the editor (its Alt+H hook) ---
double gMarkLineUs = 0;
void TimeMarkLine() {
  constexpr int kRounds = 20000;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) program::MarkLine(ps, 10 + i % 5, 10 + i % 5, 1 + i % 24);
  gMarkLineUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kRounds;
}

void MeasureMarkLine() {
  platform::VirtualBackend vb;
  platform::Install(&vb);
  drivelink::LinkState link;
  StartToolkit(link);
  params::CatalogueState cat;  // fresh for this run, as a command or a start of the tool has it
  for (int line = 1; line <= 30; ++line) SetLine(line, "#p41=" + std::to_string(line * 10));
  vb.ExtendedKey(0x23);  // Alt+H
  vb.ExtendedKey(0x12);  // Alt+E
  vb.Keys("n");
  ui::MenuState menu;
  program::EditProgram(link, cat, ps, menu, TimeMarkLine);
  std::printf("three-row redraw: %.2f us\n", gMarkLineUs);
  ui::CloseAllWindows();
  platform::Install(nullptr);
}

// --- host run over the pty ---
class KeyedCounting : public bench::CountingBackend {
 public:
  using CountingBackend::CountingBackend;
  std::deque<uint8_t> keys;
  bool KeyAvailable() override { return !keys.empty(); }
  uint8_t ReadKey() override {
    if (keys.empty()) return 0x1B;
    uint8_t k = keys.front();
    keys.pop_front();
    return k;
  }
  bool WaitKey(int ms) override {
    if (!keys.empty()) return true;
    Pause(ms);
    return false;
  }
};

KeyedCounting* gBackend = nullptr;
drivelink::LinkState* gLink = nullptr;  // the measurement's link, for the hook
double gRunMs = 0, gLimitMs = 0;
long long gTransactions = 0;

void TimeHostRun() {
  gBackend->written = gBackend->read = gBackend->commands = gBackend->pausedMs = 0;
  double t0 = bench::WallMs();
  program::HostRun(*gLink, ps, false);
  gRunMs = bench::WallMs() - t0;
  gLimitMs = bench::WireLimitMs(*gBackend, 9600);
  gTransactions = gBackend->commands;
  gBackend->keys = {0x00, 0x12, 'n'};  // Alt+E, no save
}

int MeasureHostRun() {
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) return 1;
  platform::TerminalBackend real(server.DevicePath(), "/nonexistent-com2");
  KeyedCounting counting(real);
  gBackend = &counting;
  counting.Install();
  drivelink::LinkState link;
  gLink = &link;
  StartToolkit(link);
  params::CatalogueState cat;  // fresh for this run, as a command or a start of the tool has it
  link.Port.Baud = 9600;
  drivelink::OpenComPort(link);
  link.DrivePresent = true;
  link.DriveCount = 1;
  link.DriveList[1] = 1;
  link.DriveAddress = 1;
  drivelink::RebuildDriveListTexts(link);
  params::BuildCatalogue(link, cat);
  // Assignments, a call and its return, a jump, the three kinds of condition; no motion.
  const std::vector<std::string> lines = {
      "#p41=100", "#gs 5",     "#p100=1", "#gt 7",   "#L5",      "#rt",     "#L7",
      "#IF IN1",  "#p101=2",   "#IF !P1201", "#p102=3", "#gs 5", "#p103=4", "#IF I2",
      "#p41=200", "#p91=500",  "#p138=600", "#p100=0", "#p101=0", "#p102=0"};
  for (size_t i = 0; i < lines.size(); ++i) SetLine(static_cast<int>(i + 1), lines[i]);
  counting.keys = {0x00, 0x23};  // Alt+H runs the measurement inside the open editor
  ui::MenuState menu;
  program::EditProgram(link, cat, ps, menu, TimeHostRun);
  std::printf("host run, 20 lines at 9600 baud: %lld transactions, measured %.1f ms, wire limit %.1f ms, "
              "limit/measured %.3f\n",
              gTransactions, gRunMs, gLimitMs, gRunMs > 0 ? gLimitMs / gRunMs : 0.0);
  ui::CloseAllWindows();
  platform::Install(nullptr);
  server.Stop();
  return 0;
}

}  // namespace

int main() {
  MeasureMarkLine();
  return MeasureHostRun();
}
