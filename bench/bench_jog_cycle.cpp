// The jog screen's cycle on the virtual platform: real CPU time per pass while the simulated
// drive answers in virtual time. The wire time of the transactions costs nothing here, so the
// figure is the cycle's own cost (plus the simulated drive's, an upper bound).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/app.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "manual/manual_screen.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "sim/line.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace {

// The parameter catalogue the measurements run on, as the application would own it.
params::CatalogueState cat;
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
}  // namespace

int main() {
  platform::VirtualBackend vb;
  sim::Line line;
  line.AddDrive(1, 9600);
  vb.AttachPeer(0, &line);
  platform::Install(&vb);
  drivelink::LinkState link;
  testkit::StartModules(link);
  link.Port.Baud = 9600;
  drivelink::OpenComPort(link);
  link.DrivePresent = true;
  link.DriveCount = 1;
  link.DriveList[1] = 1;
  link.DriveAddress = 1;
  drivelink::RebuildDriveListTexts(link);
  params::BuildCatalogue(link, cat);
  line.ClearReceived();

  // Ten virtual minutes on the screen, then Esc and "no" to both questions.
  const int64_t runMs = 600000;
  vb.KeysAt(vb.NowMs() + runMs, "\x1bnn");
  vb.OnKeysExhausted = [&vb] { vb.Keys("n"); };
  double cpu0 = CpuMs();
  int64_t virt0 = vb.NowMs();
  manual::ManualScreen(link, cat);
  double cpu = CpuMs() - cpu0;
  int64_t virt = vb.NowMs() - virt0;

  int passes = 0;
  for (const std::string& c : line.Commands())
    if (c == "#P1300?" || c == "#p1300?") ++passes;
  std::printf("jog cycle: %d passes in %lld ms of virtual time, %.1f ms CPU in all, %.3f ms CPU per pass "
              "(tool and simulated drive)\n",
              passes, static_cast<long long>(virt), cpu, passes ? cpu / passes : 0.0);
  ui::CloseAllWindows();
  platform::Install(nullptr);
  return passes > 0 ? 0 : 1;
}
