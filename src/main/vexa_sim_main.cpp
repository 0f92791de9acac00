// vexa-sim: simulated VEXA drives on a pseudo-terminal, for trying the tool without hardware.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/line.h"
#include "sim/pty_server.h"

namespace {

constexpr const char* kUsage =
    "usage: vexa-sim [--baud N] [--address A]... [--link PATH]\n"
    "Simulated VEXA drives on a pseudo-terminal. Prints the device to open (vexa --com1 DEV).\n"
    "  --baud N      baud rate of the drives: 1200, 2400, 4800, 9600 (default), 19200, 38400\n"
    "  --address A   a drive at address A (0-255); repeat for several drives (default: 1)\n"
    "  --link PATH   keep a symbolic link to the device at PATH while running\n"
    "  --help        this text\n"
    "Runs until interrupted (Ctrl+C, SIGTERM).\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vexa-sim: %s (see --help)\n", message.c_str());
  return 2;
}

bool ParseUnsigned(const std::string& text, unsigned long& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned baud = 9600;
  std::vector<int> addresses;
  std::string link;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    unsigned long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--baud") {
      if (!value(v)) return Fail("--baud needs a value");
      if (!ParseUnsigned(v, n) || (n != 1200 && n != 2400 && n != 4800 && n != 9600 && n != 19200 && n != 38400)) {
        return Fail("bad baud rate '" + v + "'");
      }
      baud = static_cast<unsigned>(n);
    } else if (arg == "--address") {
      if (!value(v)) return Fail("--address needs a value");
      if (!ParseUnsigned(v, n) || n > 255) return Fail("bad address '" + v + "'");
      addresses.push_back(static_cast<int>(n));
    } else if (arg == "--link") {
      if (!value(link) || link.empty()) return Fail("--link needs a path");
    } else {
      return Fail("unknown option '" + arg + "'");
    }
  }
  if (addresses.empty()) addresses.push_back(1);

  // The signals are taken synchronously below; block them before the server thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  sim::Line line;
  for (int a : addresses) line.AddDrive(a, baud);
  sim::PtyServer server;
  std::string error;
  if (!server.Start(line, link, error)) {
    std::fprintf(stderr, "vexa-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", server.DevicePath().c_str());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&signals, &sig);
  server.Stop();
  return 0;
}
