// `params read` without the screen against the simulated drive on a pseudo-terminal, at 9600 and
// 38400 baud: measured time against the wire-time limit of its traffic, beside the same burst as
// the full-screen start-up runs it (BuildCatalogue after the address command).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "link_wire.h"

namespace {

struct Run {
  double measuredMs = 0, limitMs = 0;
  long long transactions = 0;
  bool ok = false;
};

Run Measure(unsigned baud, bool command, const std::string& out) {
  Run run;
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) {
    std::fprintf(stderr, "sim: %s\n", error.c_str());
    return run;
  }
  platform::TerminalBackend real(server.DevicePath(), "");
  bench::CountingBackend counting(real);
  counting.Install();
  app::ResetModules();
  drivelink::LinkState link;  // the run's own
  params::CatalogueState cat;  // fresh for this run, as a command or a start of the tool has it
  ui::InitWindowStack();
  double wall0 = bench::WallMs();
  if (command) {
    cli::Options o;
    o.com1 = server.DevicePath();
    o.baud = baud;
    o.address = 1;
    o.words = {"params", "read", out};
    run.ok = cli::Execute(link, cat, o) == 0;
  } else {
    drivelink::LinkDefaults(link);
    link.Port.Baud = baud;
    drivelink::OpenComPort(link);
    link.DrivePresent = true;
    link.DriveAddress = 1;
    params::BuildCatalogue(link, cat);
    run.ok = link.DrivePresent;
  }
  run.measuredMs = bench::WallMs() - wall0;
  run.limitMs = bench::WireLimitMs(counting, baud);
  run.transactions = counting.commands;
  ui::CloseAllWindows();
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
  server.Stop();
  return run;
}

}  // namespace

int main() {
  // A working directory of its own: no VEXA.CFG of the caller's is read.
  char dir[] = "/tmp/vexa-bench-cli-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  const std::string out = std::string(dir) + "/VEXA.PAR";
  int rc = 0;
  for (unsigned baud : {9600u, 38400u}) {
    Run cmd = Measure(baud, true, out);
    Run screen = Measure(baud, false, out);
    std::printf("params read    %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms, "
                "limit/measured %.3f%s\n",
                baud, cmd.transactions, cmd.measuredMs, cmd.limitMs, cmd.limitMs / cmd.measuredMs, cmd.ok ? "" : "  FAILED");
    std::printf("start-up burst %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms, "
                "limit/measured %.3f%s\n",
                baud, screen.transactions, screen.measuredMs, screen.limitMs, screen.limitMs / screen.measuredMs,
                screen.ok ? "" : "  FAILED");
    if (!cmd.ok || !screen.ok) rc = 1;
  }
  unlink(out.c_str());
  rmdir(dir);
  return rc;
}
