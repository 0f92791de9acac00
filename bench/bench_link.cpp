// The 69 queries of the catalogue through the real serial code against the simulated drive on a
// pseudo-terminal paced at the baud rate: measured time against the wire-time limit.
#include <cstdio>
#include <string>

#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "link_wire.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace {

int RunBurst(unsigned baud) {
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) {
    std::fprintf(stderr, "sim: %s\n", error.c_str());
    return 1;
  }
  platform::TerminalBackend real(server.DevicePath(), "/nonexistent-com2");
  bench::CountingBackend counting(real);
  platform::Install(&counting);
  console::Reset();
  ui::InitWindowStack();
  ui::InitCursor();
  ui::InitKeyReader();
  ui::InitMenu();
  drivelink::ResetComPort();
  drivelink::ResetTransaction();
  drivelink::LinkDefaults();
  drivelink::Port.Baud = baud;
  drivelink::OpenComPort();
  params::ResetCatalogue();
  params::BuildCatalogue();  // off-line: names and defaults only
  drivelink::DrivePresent = 1;
  std::string value;
  drivelink::QueryValue("P41", value);  // settle the line

  counting.written = counting.read = counting.commands = counting.pausedMs = 0;
  double wall0 = bench::WallMs(), cpu0 = bench::ThreadCpuMs();
  int failures = 0;
  for (int index = 2; index <= params::kCatalogueSize; ++index) {
    if (index == 9) continue;
    const std::string& name = params::ParameterCatalogue[index].Number;
    uint8_t status = index == 20 ? drivelink::QueryValue(name, value) : drivelink::QueryNumber(name, value);
    if (status != 0) ++failures;
  }
  double wall = bench::WallMs() - wall0, cpu = bench::ThreadCpuMs() - cpu0;
  double limit = bench::WireLimitMs(counting, baud);
  std::printf("queries  %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms, "
              "limit/measured %.3f, tool CPU %.2f %% of wall, failures %d\n",
              baud, static_cast<long long>(counting.commands), wall, limit, limit / wall, 100.0 * cpu / wall,
              failures);
  ui::CloseAllWindows();
  platform::Install(nullptr);
  server.Stop();
  return failures ? 1 : 0;
}

int RunBuildCatalogue(unsigned baud) {
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) return 1;
  platform::TerminalBackend real(server.DevicePath(), "/nonexistent-com2");
  bench::CountingBackend counting(real);
  platform::Install(&counting);
  console::Reset();
  ui::InitWindowStack();
  drivelink::ResetComPort();
  drivelink::ResetTransaction();
  drivelink::LinkDefaults();
  drivelink::Port.Baud = baud;
  drivelink::OpenComPort();
  drivelink::DrivePresent = 1;
  drivelink::DriveAddress = 1;
  params::ResetCatalogue();
  double wall0 = bench::WallMs();
  params::BuildCatalogue();
  double wall = bench::WallMs() - wall0;
  double limit = bench::WireLimitMs(counting, baud);
  std::printf("BuildCatalogue %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms "
              "(incl. %lld ms pause), limit/measured %.3f, drive %s\n",
              baud, static_cast<long long>(counting.commands), wall, limit,
              static_cast<long long>(counting.pausedMs), limit / wall,
              drivelink::DrivePresent ? "on-line" : "LOST");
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
  rc |= RunBurst(9600);
  rc |= RunBurst(38400);
  rc |= RunBuildCatalogue(9600);
  return rc;
}
