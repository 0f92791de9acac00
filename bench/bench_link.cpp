// The 69 queries of the catalogue through the real serial code against the simulated drive on a
// pseudo-terminal paced at the baud rate: measured time against the wire-time limit.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "link/transaction_view.h"
#include "link_wire.h"
#include "linkview/screen_view.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace {

// Runs the query burst alone. QueryBurst installs and removes its own backend, so only the
// simulated drive and its server are handled here, and the server must outlive the burst. A server
// that does not start or a single failed query gives 1.
int RunBurst(unsigned baud) {
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) {
    std::fprintf(stderr, "sim: %s\n", error.c_str());
    return 1;
  }
  bench::Figure f = bench::QueryBurst(server.DevicePath(), baud);
  bench::PrintBurst(baud, f);
  server.Stop();
  return f.failures ? 1 : 0;
}

int RunBuildCatalogue(unsigned baud) {
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) return 1;
  platform::TerminalBackend real(server.DevicePath(), "/nonexistent-com2");
  bench::CountingBackend counting(real);
  counting.Install();
  app::ResetModules();
  drivelink::ScreenView screenView;  // the Monitor windows drawn, as on the screens
  params::CatalogueState cat;  // fresh for this run, as a command or a start of the tool has it
  ui::InitWindowStack();
  drivelink::LinkState link;
  link.view = &screenView;
  drivelink::LinkDefaults(link);
  link.Port.Baud = baud;
  drivelink::OpenComPort(link);
  link.DrivePresent = true;
  link.DriveAddress = 1;
  double wall0 = bench::WallMs();
  params::BuildCatalogue(link, cat);
  double wall = bench::WallMs() - wall0;
  double limit = bench::WireLimitMs(counting, baud);
  std::printf("BuildCatalogue %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms "
              "(incl. %lld ms pause), limit/measured %.3f, drive %s\n",
              baud, static_cast<long long>(counting.commands), wall, limit,
              static_cast<long long>(counting.pausedMs), limit / wall,
              link.DrivePresent ? "on-line" : "LOST");
  ui::CloseAllWindows();
  platform::Install(nullptr);
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = 0;
  if (argc > 1) {  // one rate only, for a quick look
    return RunBurst(static_cast<unsigned>(std::stoul(argv[1])));
  }
  // The results are or-ed, so a failed burst does not stop the later runs.
  rc |= RunBurst(9600);
  rc |= RunBurst(38400);
  rc |= RunBuildCatalogue(9600);
  return rc;
}
