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
#include "platform/backend.h"
#include "platform/file_io.h"
#include "platform/system_backend.h"

namespace cli {

int RunCommand(const Options& options, std::unique_ptr<platform::LineDevice> com1Device) {
  std::unique_ptr<platform::SystemBackend> owner = platform::MakeSystemBackend(options.com1, options.com2);
  platform::SystemBackend& backend = *owner;
  if (com1Device) backend.UseDevice(0, std::move(com1Device));
  backend.SetLocalEcho(options.localEcho);
  if (!options.trace.empty()) {
    std::string error;
    if (!backend.StartTrace(options.trace, error)) {
      Error("cannot write the trace " + options.trace + ": " + error);
      return kExitUsage;
    }
    // A device in place of the trace file (the drive's own line, a COM port) is refused.
    if (platform::TraceFailure why = backend.TraceFailed(); why.code == platform::TraceError::kNotAFile) {
      Error("cannot write the trace " + options.trace + ": " + InEnglish(why));
      return kExitUsage;
    }
  }
  platform::Install(&backend);
  ResetCommands();
  int code;
  try {
    backend.StartHeadless();
    code = Execute(options);
    backend.Stop();
    for (const drivelink::ConfigWarning& w : drivelink::TakeConfigWarnings()) Warning(w.text);  // the scan's reader
  } catch (const platform::Terminated& t) {
    // The clean-up runs headless again with the signal taken: another Ctrl+C ends it too.
    backend.Stop();
    try {
      backend.StartHeadless();
      AfterInterrupt();
    } catch (const platform::Terminated&) {
      Error("the clean-up after the interrupt was interrupted");
    } catch (const std::exception& e) {
      Error(std::string("the clean-up after the interrupt failed: ") + e.what());
    }
    backend.Stop();
    platform::RemovePendingTempFile();
    Error("interrupted");
    code = 128 + t.signal;
  } catch (const std::exception& e) {
    backend.Stop();
    Error(e.what());
    code = 1;
  }
  if (platform::TraceFailure why = backend.TraceFailed(); why.code != platform::TraceError::kNone)
    Error("the trace " + options.trace + " stopped: " + InEnglish(why));
  const int port = drivelink::PortForBase(drivelink::Port.Base);
  if (port >= 0 && backend.SerialLost(port))
    Error(std::string(port == 0 ? "COM1 " + options.com1 : "COM2 " + options.com2) + ": the connection to the device was lost");
  drivelink::SetFailureObserver(nullptr);
  drivelink::ResetComPort();
  platform::Install(nullptr);
  return code;
}

}  // namespace cli
