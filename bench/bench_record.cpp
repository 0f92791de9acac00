// `record` without the screen against the simulated drive on a pseudo-terminal, at 9600 and 38400
// baud, during a move: polling rounds per second beside what the line allows for the same
// traffic. Two limits: the characters alone (every command character out and back as its echo,
// every answer character once, 11 bits each), and the same plus the drive's reply latency per
// query, which no tool can avoid.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cli/cli_options.h"
#include "cli/commands.h"
#include "link_wire.h"

namespace {

struct Run {
  double measuredMs = 0, charsMs = 0, latencyMs = 0;
  long long rounds = 0, queries = 0;
  bool ok = false;
};

long long CsvRows(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  long long rows = -1;  // the header
  while (std::getline(in, line)) ++rows;
  return rows;
}

Run Measure(unsigned baud, const std::vector<std::string>& names, const std::string& csv) {
  Run run;
  sim::Line line;
  sim::Drive& drive = line.AddDrive(1, baud);
  // A long move, so that the position changes in every answer.
  drive.SetValue("P47", "100000");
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
  cli::Options o;
  o.com1 = server.DevicePath();
  o.baud = baud;
  o.address = 1;
  o.quiet = true;
  o.words = {"record"};
  o.words.insert(o.words.end(), names.begin(), names.end());
  o.record.given = true;
  o.record.durationMs = 4000;
  o.record.start = "move";
  o.record.csv = csv;
  o.record.csvGiven = true;
  const double wall0 = bench::WallMs();
  run.ok = cli::Execute(link, cat, o) == 0;
  run.measuredMs = bench::WallMs() - wall0;
  // Everything on the line, the address command and the start included, against the whole time.
  const double charMs = 11.0 * 1000.0 / baud;
  run.charsMs = (2.0 * counting.written + static_cast<double>(counting.read - counting.written)) * charMs;
  run.latencyMs = static_cast<double>(counting.commands) * (sim::kReplyLatencyUs / 1000.0);
  run.queries = counting.commands;
  run.rounds = CsvRows(csv);
  ui::CloseAllWindows();
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
  server.Stop();
  return run;
}

}  // namespace

int main() {
  // A working directory of its own: no VEXA.CFG of the caller's is read.
  char dir[] = "/tmp/vexa-bench-record-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  const std::string csv = std::string(dir) + "/record.csv";
  int rc = 0;
  const std::vector<std::vector<std::string>> sets = {{"P51"}, {"P51", "P336", "P1300"}};
  for (unsigned baud : {9600u, 38400u}) {
    for (const auto& names : sets) {
      Run r = Measure(baud, names, csv);
      std::string list;
      for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
      const double rate = r.rounds * 1000.0 / r.measuredMs;
      const double charsLimit = r.rounds * 1000.0 / r.charsMs;
      const double latencyLimit = r.rounds * 1000.0 / (r.charsMs + r.latencyMs);
      std::printf("record %-15s %5u baud: %5lld rounds in %7.1f ms, %6.2f rounds/s; line limit %6.2f (%.3f), "
                  "with the drive's 1 ms reply latency %6.2f (%.3f)%s\n",
                  list.c_str(), baud, r.rounds, r.measuredMs, rate, charsLimit, rate / charsLimit, latencyLimit,
                  rate / latencyLimit, r.ok ? "" : "  FAILED");
      if (!r.ok) rc = 1;
    }
  }
  unlink(csv.c_str());
  rmdir(dir);
  return rc;
}
