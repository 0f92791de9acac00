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
#include "link/link_config.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/line_device.h"
#include "platform/motion_stop.h"
#include "platform/process.h"
#include "platform/system_backend.h"
#include "platform/system_ports.h"
#include "platform/texts.h"
#include "sim/line.h"
#include "sim/simulated_port.h"
#ifdef _WIN32
#include <vector>

#include "platform/windows/system_words.h"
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
  // The screens' link. It lives on after Main: the stop of a jog that a signal or an error cut
  // short runs below, once Main has unwound, and sends on it.
  drivelink::LinkState link;
  try {
    backend->Start();
    code = app::Main(options.english ? texts::Language::kEnglish : texts::Language::kGerman, link);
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
  for (const drivelink::ConfigWarning& w : drivelink::TakeConfigWarnings(link)) Say("warning: " + w.text);
  for (const platform::LostDevice& lost : backend->LostDevices())
    Say("COM" + std::to_string(lost.port + 1) + " (" + lost.device + "): " + cp437::ToUtf8(drivelink::LostDeviceText()));
  if (platform::TraceFailure why = backend->TraceFailed(); why.code != platform::TraceError::kNone)
    Say(cp437::ToUtf8(texts::Tx(texts::txt::kTraceEndBefore)) + why.path + cp437::ToUtf8(texts::Tx(texts::txt::kTraceEndAfter)) +
        cp437::ToUtf8(drivelink::TraceFailureText(why)));
  platform::Install(nullptr);
  backend.reset();  // closes the devices, restoring their settings
  return code;
}

int Run(int argc, char** argv) {
  cli::Options options;
  if (int code = cli::ParseArguments(argc, argv, options); code >= 0) {
    // A command line refused gets its document too when one was asked for.
    if (code != 0 && cli::JsonAsked(argc, argv)) {
      cli::RunState refused;  // no command runs: the document's stdout is checked on its own
      cli::Print(refused, cli::UsageDocument(options.usageMessage));
      (void)cli::StdoutWritten(refused);
    }
    return code;
  }
  if (options.listPorts) {
    if (platform::WriteOutputText(platform::SerialPortListText())) return 0;
    Say("cannot write the list of ports");
    return 1;
  }
  // The defaults name Linux's first two ttys; each system names its own.
  if (options.com1 == cli::Options{}.com1) options.com1 = platform::DefaultPortName(0);
  if (options.com2 == cli::Options{}.com2) options.com2 = platform::DefaultPortName(1);
  const bool command = !options.words.empty();
  // The simulated drive of --sim lives as long as the tool.
  sim::Line line;
  sim::SimulatedPort simulated(line);
  std::unique_ptr<platform::LineDevice> com1Device;
  if (options.sim) {
    line.AddDrive(1, 9600);
    std::string error;
    if (!simulated.Start(error)) {
      if (command) {
        cli::RunState unstarted;  // the command never runs: told as its run would tell it
        cli::Error(unstarted, "cannot start the simulated drive: " + error);
        return cli::kExitNoDrive;
      }
      Say("cannot start the simulated drive: " + error);
      return 1;
    }
    options.com1 = simulated.Name();
    com1Device = simulated.TakeDevice();
  }
  const int code = command ? cli::RunCommand(options, std::move(com1Device)) : RunScreen(options, std::move(com1Device));
  simulated.Stop();  // after the devices are closed
  return code;
}

}  // namespace

#ifdef _WIN32
// The arguments as the system holds them, in UTF-16: main's would come through the ANSI code
// page, where a file or port name with a letter outside it arrives as "?". From here on they are
// UTF-8, as on Linux.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(platform::Utf8FromWide(wargv[i]));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return Run(argc, argv.data());
}
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
