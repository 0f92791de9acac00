// vexa: the service tool in a terminal, or one command without the screen. The options only
// say how the platform is provided.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/app.h"
#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/cli_support.h"
#include "link/com_port.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/line_device.h"
#include "platform/motion_stop.h"
#include "platform/system_backend.h"
#ifdef _WIN32
#include "platform/windows/port_list.h"
#include "sim/inprocess_line.h"
#include "sim/line.h"
#else
#include "platform/posix/port_list.h"
#include "sim/line.h"
#include "sim/pty_server.h"
#endif

namespace {

// A message after (or instead of) the screen, in the system's own way of showing UTF-8 text.
void Say(const std::string& text) { platform::WriteErrorText("vexa: " + text + "\n"); }

// A jog the screen started does not outlive the tool: its stop goes to the drive before the
// terminal is given back. When the stop fails the terminal is restored all the same; what
// went wrong is returned, to be said once the screen is gone.
std::string StopMotionBeforeEnd() {
  try {
    platform::StopMotion();
  } catch (const std::exception& e) {
    return std::string("the running jog could not be stopped: ") + e.what();
  } catch (...) {
    return "the running jog could not be stopped";
  }
  return {};
}

// The full-screen tool on the terminal. com1Device, when given, is the device behind COM1 in
// place of the one options.com1 names.
int RunScreen(const cli::Options& options, std::unique_ptr<platform::LineDevice> com1Device = nullptr) {
  auto backend = platform::MakeSystemBackend(options.com1, options.com2);
  if (com1Device) backend->UseDevice(0, std::move(com1Device));
  backend->SetLocalEcho(options.localEcho);
  if (options.sim) backend->SetSerialDeviceLabel(0, "Simulation");
  if (!options.trace.empty()) {
    std::string error;
    if (!backend->StartTrace(options.trace, error)) {
      Say("cannot write the trace: " + error);
      backend.reset();
      return 1;
    }
  }
  platform::Install(backend.get());
  int code = 0;
  std::string stopFailure;
  try {
    backend->Start();
    code = app::Main();
    backend->Stop();
  } catch (const platform::Terminated& t) {
    stopFailure = StopMotionBeforeEnd();
    backend->Stop();
    code = 128 + t.signal;
  } catch (const std::exception& e) {
    stopFailure = StopMotionBeforeEnd();
    backend->Stop();
    Say(e.what());
    code = 1;
  } catch (...) {
    stopFailure = StopMotionBeforeEnd();
    backend->Stop();
    Say("unexpected error");
    code = 1;
  }
  if (!stopFailure.empty()) Say(stopFailure);
  for (const platform::LostDevice& lost : backend->LostDevices())
    Say("COM" + std::to_string(lost.port + 1) + " (" + lost.device + "): " + cp437::ToUtf8(drivelink::LostDeviceText()));
  if (platform::TraceFailure why = backend->TraceFailed(); why.code != platform::TraceError::kNone)
    Say("Protokoll " + why.path + " kann nicht geschrieben werden: " + cp437::ToUtf8(drivelink::TraceFailureText(why)));
  platform::Install(nullptr);
  backend.reset();  // closes the devices, restoring their settings
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  cli::Options options;
  if (int code = cli::ParseArguments(argc, argv, options); code >= 0) {
    // A command line refused gets its document too when one was asked for.
    if (code != 0 && cli::JsonAsked(argc, argv)) {
      cli::Print(cli::UsageDocument(cli::UsageMessage()));
      (void)cli::StdoutWritten();
    }
    return code;
  }
#ifdef _WIN32
  if (options.listPorts) {
    std::fputs(winports::FormatComPortList(winports::ListComPorts()).c_str(), stdout);
    return 0;
  }
  // The defaults name Linux's first two ttys; Windows calls them COM1 and COM2.
  if (options.com1 == cli::Options{}.com1) options.com1 = "COM1";
  if (options.com2 == cli::Options{}.com2) options.com2 = "COM2";
  // Windows has no pseudo-terminals: the simulated drive of --sim is served on a line inside
  // the process, with the same drive and the same timing. The line outlives the backend, which
  // ends the serving thread when it closes the device.
  sim::Line line;
  std::unique_ptr<platform::LineDevice> simulated;
  if (options.sim) {
    line.AddDrive(1, 9600);
    simulated = std::make_unique<sim::InProcessLine>(line);
    options.com1 = "Simulation";  // the name the commands' messages give COM1's device
  }
  return options.words.empty() ? RunScreen(options, std::move(simulated))
                               : cli::RunCommand(options, std::move(simulated));
#else
  if (options.listPorts) {
    std::fputs(platform::FormatPortList(platform::ListSerialPorts()).c_str(), stdout);
    return 0;
  }
  const bool command = !options.words.empty();
  // The simulated drive of --sim lives as long as the tool; it is served on a pseudo-terminal
  // so that the real serial code is the one in use.
  sim::Line line;
  sim::PtyServer server;
  if (options.sim) {
    line.AddDrive(1, 9600);
    std::string error;
    if (!server.Start(line, "", error)) {
      if (command) {
        cli::Error("cannot start the simulated drive: " + error);
        return cli::kExitNoDrive;
      }
      Say("cannot start the simulated drive: " + error);
      return 1;
    }
    options.com1 = server.DevicePath();
  }
  const int code = command ? cli::RunCommand(options) : RunScreen(options);
  server.Stop();  // after the devices are closed
  return code;
#endif
}
