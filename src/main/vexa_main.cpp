// vexa: the service tool in a terminal. The options only say how the platform is provided.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/backend.h"
#include "platform/net_address.h"
#include "platform/port_list.h"
#include "platform/terminal_backend.h"
#include "sim/line.h"
#include "sim/pty_server.h"

namespace {

constexpr char kUsage[] =
    "Usage: vexa [--com1 DEV] [--com2 DEV] [--sim] [--local-echo] [--trace FILE]\n"
    "       vexa --list-ports\n"
    "Commissioning and service tool for VEXA stepper-motor drives (80 x 25 terminal).\n"
    "\n"
    "  --com1 DEV     serial device behind COM1 (default /dev/ttyS0)\n"
    "  --com2 DEV     serial device behind COM2 (default /dev/ttyS1)\n"
    "                 DEV is a tty path, tcp:HOST:PORT (raw TCP serial server) or\n"
    "                 rfc2217:HOST:PORT (telnet serial server that takes the line settings)\n"
    "  --sim          a simulated drive on COM1 (address 1, 9600 baud) instead of a device\n"
    "  --local-echo   the adapter echoes what is sent (two-wire RS-485): drop that copy\n"
    "  --trace FILE   write every byte on the line to FILE, with time and direction\n"
    "  --list-ports   list the serial ports of this machine and exit\n"
    "  --help         this text\n"
    "  --version      the version\n";

struct Options {
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  bool com1Given = false;
  bool sim = false;
  bool localEcho = false;
  bool listPorts = false;
  std::string trace;
};

// The value of an option: after "=" or the next argument. False (and the error printed) when
// there is none.
bool OptionValue(int argc, char** argv, int& i, const std::string& arg, bool hasValue, std::string& value,
                 const char* what) {
  if (!hasValue) {
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vexa: option %s needs %s (try --help)\n", arg.c_str(), what);
      return false;
    }
    value = argv[++i];
  }
  if (value.empty()) {
    std::fprintf(stderr, "vexa: option %s needs %s (try --help)\n", arg.c_str(), what);
    return false;
  }
  return true;
}

// Parses the options; returns -1 to go on, else the exit code (after --help, --version, an error).
int ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("vexa 1.0.0");
      return 0;
    }
    if (arg == "--sim" && !hasValue) {
      o.sim = true;
      continue;
    }
    if (arg == "--local-echo" && !hasValue) {
      o.localEcho = true;
      continue;
    }
    if (arg == "--list-ports" && !hasValue) {
      o.listPorts = true;
      continue;
    }
    if (arg == "--trace") {
      if (!OptionValue(argc, argv, i, arg, hasValue, value, "a file")) return 2;
      o.trace = value;
      continue;
    }
    if (arg == "--com1" || arg == "--com2") {
      if (!OptionValue(argc, argv, i, arg, hasValue, value, "a device")) return 2;
      platform::NetAddress address;
      std::string error;
      if (platform::IsNetAddress(value) && !platform::ParseNetAddress(value, address, error)) {
        std::fprintf(stderr, "vexa: %s: %s\n", arg.c_str(), error.c_str());
        return 2;
      }
      if (arg == "--com1") o.com1 = value, o.com1Given = true;
      else o.com2 = value;
      continue;
    }
    std::fprintf(stderr, "vexa: unknown option '%s' (try --help)\n", argv[i]);
    return 2;
  }
  if (o.sim && o.com1Given) {
    std::fputs("vexa: --sim and --com1 both name COM1; give one of them\n", stderr);
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (int code = ParseOptions(argc, argv, options); code >= 0) return code;
  if (options.listPorts) {
    std::fputs(platform::FormatPortList(platform::ListSerialPorts()).c_str(), stdout);
    return 0;
  }

  // The simulated drive lives as long as the tool; it is served on a pseudo-terminal so that the
  // real serial code is the one in use.
  sim::Line line;
  sim::PtyServer server;
  if (options.sim) {
    line.AddDrive(1, 9600);
    std::string error;
    if (!server.Start(line, "", error)) {
      std::fprintf(stderr, "vexa: cannot start the simulated drive: %s\n", error.c_str());
      return 1;
    }
    options.com1 = server.DevicePath();
  }

  auto backend = std::make_unique<platform::TerminalBackend>(options.com1, options.com2);
  backend->SetLocalEcho(options.localEcho);
  if (!options.trace.empty()) {
    std::string error;
    if (!backend->StartTrace(options.trace, error)) {
      std::fprintf(stderr, "vexa: cannot write the trace: %s\n", error.c_str());
      backend.reset();
      server.Stop();
      return 1;
    }
  }
  platform::Install(backend.get());
  int code = 0;
  try {
    backend->Start();
    code = app::Main();
    backend->Stop();
  } catch (const platform::Terminated& t) {
    backend->Stop();
    code = 128 + t.signal;
  } catch (const std::exception& e) {
    backend->Stop();
    std::fprintf(stderr, "vexa: %s\n", e.what());
    code = 1;
  } catch (...) {
    backend->Stop();
    std::fputs("vexa: unexpected error\n", stderr);
    code = 1;
  }
  for (const std::string& notice : backend->DeviceNotices()) std::fprintf(stderr, "vexa: %s\n", notice.c_str());
  platform::Install(nullptr);
  backend.reset();  // closes the devices, restoring their settings
  server.Stop();
  return code;
}
