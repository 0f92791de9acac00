// The real backend of the system the tool runs on (a terminal on Linux, the console on Windows),
// as main sees it: taken over and given back, the line options, and what is left to tell after
// the screen is gone. Each system provides MakeSystemBackend.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/line_device.h"
#include "platform/line_error.h"

namespace platform {

// Thrown by the backend's waits when the tool is to end: a terminating signal, the terminal hung
// up, the console window closed. signal is the POSIX number (SIGHUP 1 for a hang-up or a closed
// console, SIGINT 2 for an interrupt or Ctrl+Break, SIGTERM 15).
struct Terminated {
  int signal;
};

class SystemBackend : public Backend {
 public:
  // Takes over the screen; throws std::runtime_error when there is none to take.
  virtual void Start() = 0;
  // For commands without the screen: the screen is not touched and nothing is drawn; there is
  // no key to read (ReadKey throws std::logic_error as before any start: the command mode's
  // view of the link never asks for one). An interrupt (Ctrl+C), a termination or a hang-up
  // ends the waits with Terminated as after Start.
  virtual void StartHeadless() = 0;
  // Gives the screen back exactly as it was (and ends a headless start). Safe to call twice.
  virtual void Stop() = 0;
  // Both ports: drop the adapter's copy of every byte sent (two-wire RS-485 adapters).
  virtual void SetLocalEcho(bool on) = 0;
  // What SerialDevice shows for a port in place of its device name.
  virtual void SetSerialDeviceLabel(int port, std::string label) = 0;
  // Puts device behind the port in place of the one its name asks for (the simulated drive's
  // line inside the process); the port keeps its name. Before Start.
  virtual void UseDevice(int port, std::unique_ptr<LineDevice> device) = 0;
  // Writes every byte on the lines to the file. False with a reason.
  virtual bool StartTrace(const std::string& path, std::string& error) = 0;
  // The device behind a port is lost (acting as a silent line until it is opened again).
  virtual bool SerialLost(int port) const = 0;
  // Devices that went away during the run, for after Stop.
  virtual const std::vector<LostDevice>& LostDevices() const = 0;
  // Why the trace stopped because its file could not be written; kNone when it did not.
  virtual TraceFailure TraceFailed() const = 0;
};

// com1 and com2: the devices behind COM1 and COM2 as the user named them.
std::unique_ptr<SystemBackend> MakeSystemBackend(std::string com1, std::string com2);

}  // namespace platform
