#include "cli/cli_run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "cli/cli_support.h"
#include "link/link_config.h"
#include "cli/commands.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/backend.h"
#include "platform/file_io.h"
#include "platform/system_backend.h"
#include "platform/texts.h"

namespace cli {

namespace {

// What an interrupted command had done, on stderr and kept for the JSON document.
void TellInterrupt(RunState& run, int signal) {
  // By number: Windows has no SIGHUP (its console close arrives as 1 all the same).
  const char* name = signal == 15 ? "SIGTERM" : signal == 1 ? "SIGHUP" : "SIGINT";
  std::string message = std::string("interrupted (") + name + ")";
  if (!ProgressDone(run).empty()) message += ": " + ProgressDone(run);
  if (!ProgressAt(run).empty()) message += ", " + ProgressAt(run) + " in progress";
  CommandError e{ErrorKind::kInterrupted, 128 + signal, message, {}, 0, {}, ProgressAt(run)};
  Fail(run, e);
}

}  // namespace

int RunCommand(const Options& options, std::unique_ptr<platform::LineDevice> com1Device) {
  // A closed stdout or stderr must not become the serial device's descriptor.
  platform::GuardStandardStreams();
  // The run's link: the command, and the clean-up after an interrupt, work on it.
  drivelink::LinkState link;
  Underway underway = Underway::kNothing;
  // What the run tells and keeps: its failures, the JSON result, the progress line.
  RunState run;
  CommandView view(run, link);  // the failures of its transactions, the clean-up's too
  // The catalogue's names in the chosen language (the recorder's chart titles).
  texts::SetLanguage(options.english ? texts::Language::kEnglish : texts::Language::kGerman);
  std::unique_ptr<platform::SystemBackend> owner = platform::MakeSystemBackend(options.com1, options.com2);
  platform::SystemBackend& backend = *owner;
  if (com1Device) backend.UseDevice(0, std::move(com1Device));
  backend.SetLocalEcho(options.localEcho);
  if (!options.trace.empty()) {
    std::string error;
    if (!backend.StartTrace(options.trace, error)) {
      Error(run, "cannot write the trace " + options.trace + ": " + error);
      if (options.json) {
        CommandError e{ErrorKind::kUsage, kExitUsage, "cannot write the trace " + options.trace + ": " + error, {}, 0, {}, {}};
        Fail(run, e);
        Print(run, JsonDocument(run, link, kExitUsage));
        (void)StdoutWritten(run);
      }
      return kExitUsage;
    }
    // A device in place of the trace file (the drive's own line, a COM port) is refused.
    if (platform::TraceFailure why = backend.TraceFailed(); why.code == platform::TraceError::kNotAFile) {
      Error(run, "cannot write the trace " + options.trace + ": " + InEnglish(why));
      return kExitUsage;
    }
  }
  platform::Install(&backend);
  int code;
  params::CatalogueState cat;  // this command's catalogue
  try {
    backend.StartHeadless();
    code = Execute(run, link, cat, options, underway);
    backend.Stop();
    for (const drivelink::ConfigWarning& w : drivelink::TakeConfigWarnings(link)) Warning(run, w.text);  // the scan's reader
  } catch (const platform::Terminated& t) {
    // The clean-up runs headless again with the signal taken: another Ctrl+C ends it too.
    backend.Stop();
    try {
      backend.StartHeadless();
      AfterInterrupt(link, underway);
    } catch (const platform::Terminated&) {
      Error(run, "the clean-up after the interrupt was interrupted");
    } catch (const std::exception& e) {
      Error(run, std::string("the clean-up after the interrupt failed: ") + e.what());
    }
    backend.Stop();
    platform::RemovePendingTempFile();
    TellInterrupt(run, t.signal);
    code = 128 + t.signal;
  } catch (const std::exception& e) {
    backend.Stop();
    Fail(run, {ErrorKind::kCommError, kExitRefused, e.what(), {}, 0, {}, {}});
    code = 1;
  }
  if (platform::TraceFailure why = backend.TraceFailed(); why.code != platform::TraceError::kNone)
    Error(run, "the trace " + options.trace + " stopped: " + InEnglish(why));
  const int port = drivelink::PortForBase(link.Port.Base);
  if (port >= 0 && backend.SerialLost(port)) {
    // The line went away: what went unanswered was the device, not the drive.
    Fail(run, {ErrorKind::kLost, kExitNoDrive,
          std::string(port == 0 ? "COM1 " + options.com1 : "COM2 " + options.com2) + ": the connection to the device was lost",
          {}, 0, {}, ProgressAt(run)});
    if (code == kExitDone || code == kExitNoDrive || code == kExitRefused) code = kExitNoDrive;
  }
  if (options.json) Print(run, JsonDocument(run, link, code));
  // Output that did not reach stdout is a failure, also after everything else went well.
  if (!StdoutWritten(run) && code == kExitDone) code = kExitUsage;
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
  return code;
}

}  // namespace cli
