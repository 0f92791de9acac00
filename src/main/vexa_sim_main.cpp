// vexa-sim: simulated VEXA drives on a pseudo-terminal, for trying the tool without hardware.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sim/line.h"
#include "sim/pty_server.h"
#include "sim/sim_options.h"

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  if (!sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "vexa-sim: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(sim::kSimUsage, stdout);
    return 0;
  }

  // The signals are taken synchronously below; block them before the server thread starts.
  // A shell starts background jobs with SIGINT ignored, and an ignored signal never reaches
  // sigwait: take the default disposition back first.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    signal(s, SIG_DFL);
    sigaddset(&signals, s);
  }
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  sim::Line line;
  for (int a : options.addresses) line.AddDrive(a, options.baud);
  sim::PtyServer server;
  server.SetAdapterEcho(options.adapterEcho);
  if (!server.Start(line, options.link, error)) {
    std::fprintf(stderr, "vexa-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", server.DevicePath().c_str());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&signals, &sig);
  server.Stop();  // also removes the link
  return 0;
}
