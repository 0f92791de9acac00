// The command mode against the wire: `params write`, `params diff` and `program upload` at 9600
// and 38400 baud against the simulated drive on a pseudo-terminal, each beside its wire time
// (every character on the line, both ways, at 11 bits) and beside a bare lockstep loop that
// sends the very same commands (recorded from the command's run) with the same pauses: one
// character, its echo, the next; then the reply up to its CR. The ratio command / bare loop is
// the command mode's own cost; the goal is at most 1.05.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "link_wire.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"

namespace {

// One step of what the command did on the line: a command sent, or a pause it made.
struct Step {
  std::string command;  // with its CR; empty for a pause
  int pauseMs = 0;
};

// Counts as CountingBackend does, and records the commands and pauses in their order.
class RecordingBackend : public bench::CountingBackend {
 public:
  using CountingBackend::CountingBackend;
  std::vector<Step> steps;
  void Pause(int ms) override {
    steps.push_back({"", ms});
    CountingBackend::Pause(ms);
  }
  void SerialWrite(int port, uint8_t byte) override {
    pending_.push_back(static_cast<char>(byte));
    if (byte == '\r') {
      steps.push_back({pending_, 0});
      pending_.clear();
    }
    CountingBackend::SerialWrite(port, byte);
  }

 private:
  std::string pending_;
};

struct Run {
  double measuredMs = 0, wireMs = 0;
  long long commands = 0;
  int64_t pausedMs = 0;
  bool ok = false;
};

double WireMs(const bench::CountingBackend& c, unsigned baud) {
  return static_cast<double>(c.written + c.read) * 11.0 * 1000.0 / baud;
}

// The command in this process on a fresh drive; its steps are left in `steps`.
Run Command(unsigned baud, const std::vector<std::string>& words, std::vector<Step>& steps) {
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
  RecordingBackend counting(real);
  counting.Install();
  app::ResetModules();
  drivelink::LinkState link;  // the run's own
  params::CatalogueState cat;  // fresh for this run, as a command or a start of the tool has it
  ui::InitWindowStack();
  cli::Options o;
  o.com1 = server.DevicePath();
  o.com1Given = true;
  o.baud = baud;
  o.address = 1;
  o.quiet = true;
  o.noConfig = true;
  o.words = words;
  const double wall0 = bench::WallMs();
  run.ok = cli::Execute(link, cat, o) == 0;
  run.measuredMs = bench::WallMs() - wall0;
  run.wireMs = WireMs(counting, baud);
  run.commands = counting.commands;
  run.pausedMs = counting.pausedMs;
  steps = counting.steps;
  ui::CloseAllWindows();
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
  server.Stop();
  return run;
}

// The same steps by the barest loop that keeps the protocol's lockstep, on a fresh drive.
Run BareLoop(unsigned baud, const std::vector<Step>& steps) {
  Run run;
  sim::Line line;
  line.AddDrive(1, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, "", error)) return run;
  platform::TerminalBackend real(server.DevicePath(), "");
  bench::CountingBackend counting(real);
  counting.Install();
  app::ResetModules();
  drivelink::LinkState link;  // the run's own
  params::CatalogueState cat;  // fresh for this run, as a command or a start of the tool has it
  platform::Lines& lines = counting;
  // Opening the port is part of either run.
  const double wall0 = bench::WallMs();
  drivelink::LinkDefaults(link);
  link.Port.Baud = baud;
  drivelink::OpenComPort(link);
  auto readOne = [&](uint8_t& c) {
    const int64_t deadline = real.MonotonicMs() + 2000;
    while (lines.SerialRead(0, &c, 1) == 0)
      if (!lines.SerialWait(0, deadline)) return false;
    return true;
  };
  run.ok = true;
  for (const Step& step : steps) {
    if (step.command.empty()) {
      counting.Pause(step.pauseMs);
      continue;
    }
    uint8_t c = 0;
    for (char ch : step.command) {
      lines.SerialWrite(0, static_cast<uint8_t>(ch));
      if (!readOne(c) || c != static_cast<uint8_t>(ch)) run.ok = false;
    }
    do {
      if (!readOne(c)) {
        run.ok = false;
        break;
      }
    } while (c != '\r');
  }
  run.measuredMs = bench::WallMs() - wall0;
  run.wireMs = WireMs(counting, baud);
  run.commands = counting.commands;
  run.pausedMs = counting.pausedMs;
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
  server.Stop();
  return run;
}

}  // namespace

int main() {
  char dir[] = "/tmp/vexa-bench-cli-wire-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  // The parameter file of the drive's defaults, and the 20-line program of a production line.
  params::CatalogueState cat;
  params::FillCatalogueDefaults(cat);
  std::string file = params::FormatParameterFile(cat);
  if (FILE* f = std::fopen("axis.par", "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  if (FILE* f = std::fopen("axis.prg", "wb")) {
    for (int k = 1; k <= 20; ++k) std::fprintf(f, "#p1031=%d\r\n", k % 2);
    std::fclose(f);
  }
  struct Job {
    const char* name;
    std::vector<std::string> words;
  } jobs[] = {
      {"params write  ", {"params", "write", "axis.par"}},
      {"params diff   ", {"params", "diff", "axis.par"}},
      {"program upload", {"program", "upload", "axis.prg"}},
  };
  int rc = 0;
  for (unsigned baud : {9600u, 38400u}) {
    for (const Job& job : jobs) {
      std::vector<Step> steps;
      Run cmd = Command(baud, job.words, steps);
      Run bare = BareLoop(baud, steps);
      std::printf("%s %5u baud: %3lld commands, command %8.1f ms, bare loop %8.1f ms, wire %8.1f ms "
                  "(+ pauses %lld ms); command/bare %.3f, command/(wire+pauses) %.3f, bare/(wire+pauses) %.3f%s\n",
                  job.name, baud, cmd.commands, cmd.measuredMs, bare.measuredMs, cmd.wireMs,
                  static_cast<long long>(cmd.pausedMs), cmd.measuredMs / bare.measuredMs,
                  cmd.measuredMs / (cmd.wireMs + static_cast<double>(cmd.pausedMs)),
                  bare.measuredMs / (bare.wireMs + static_cast<double>(bare.pausedMs)),
                  cmd.ok && bare.ok ? "" : "  FAILED");
      if (!cmd.ok || !bare.ok) rc = 1;
    }
  }
  unlink("axis.par");
  unlink("axis.prg");
  rmdir(dir);
  return rc;
}
