// The 69 queries of the catalogue through a network serial server: the simulated drive on a
// pseudo-terminal, served by ser2net on 127.0.0.1 in raw TCP and in RFC 2217 mode, against the
// same burst on the pseudo-terminal itself. Ratio wire-time limit / measured for each.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "link_wire.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "testkit/ser2net.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace {

void Print(const char* how, unsigned baud, const bench::Figure& f, const bench::Figure* local) {
  std::printf("queries %-10s %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms, "
              "limit/measured %.3f",
              how, baud, f.transactions, f.measuredMs, f.limitMs, f.limitMs / f.measuredMs);
  if (local) std::printf(" (local %.3f)", local->limitMs / local->measuredMs);
  std::printf(", tool CPU %.2f %% of wall, failures %d\n", f.cpuPercent, f.failures);
}

int Run(unsigned baud) {
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer pty;
  std::string error;
  if (!pty.Start(line, "", error)) {
    std::fprintf(stderr, "sim: %s\n", error.c_str());
    return 1;
  }
  bench::Figure local = bench::QueryBurst(pty.DevicePath(), baud);
  Print("local", baud, local, nullptr);
  int rc = local.failures ? 1 : 0;

  char dir[] = "/tmp/vexa_bench_net_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string format = std::to_string(baud) + "n82";
  // ser2net as it comes holds received bytes back to batch them ("chardelay"); the last row
  // shows what that costs a protocol that waits for every echo.
  const struct {
    const char* label;
    const char* mode;
    bool chardelay;
  } servers[] = {{"raw", "raw", false}, {"rfc2217", "rfc2217", false}, {"rfc2217+cd", "rfc2217", true}};
  for (const auto& s : servers) {
    nettest::Ser2net server;
    if (!server.Start(s.mode, pty.DevicePath(), format, dir, error, s.chardelay)) {
      std::printf("queries %-10s %5u baud: skipped (%s)\n", s.label, baud, error.c_str());
      continue;
    }
    std::string spec = std::string(std::string(s.mode) == "raw" ? "tcp" : "rfc2217") + ":127.0.0.1:" +
                       std::to_string(server.Port());
    bench::Figure f = bench::QueryBurst(spec, baud);
    Print(s.label, baud, f, &local);
    if (f.failures) rc = 1;
    server.Stop();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (ec) std::fprintf(stderr, "scratch directory %s left behind: %s\n", dir, ec.message().c_str());
  pty.Stop();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return Run(static_cast<unsigned>(std::stoul(argv[1])));
  int rc = Run(9600);
  rc |= Run(38400);
  return rc;
}
