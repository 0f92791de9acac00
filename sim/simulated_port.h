// The simulated drive of `vexa --sim`, served where the tool's serial code reaches it: on a
// pseudo-terminal where the system has them, so that the real tty code is the one in use
// (simulated_pty_port.cpp), and on a line inside the process on Windows, with the same drive and
// the same timing (simulated_inprocess_port.cpp).
#pragma once
#include <memory>
#include <string>

#include "platform/line_device.h"
#include "sim/line.h"

namespace sim {

class SimulatedPort {
 public:
  // Serves line, which outlives this port.
  explicit SimulatedPort(Line& line);
  ~SimulatedPort();
  SimulatedPort(const SimulatedPort&) = delete;
  SimulatedPort& operator=(const SimulatedPort&) = delete;

  // Starts serving; false with the reason.
  bool Start(std::string& error);
  // The name COM1 goes by: the pseudo-terminal's device, or the name the commands' messages
  // give a line inside the process.
  std::string Name() const;
  // The device to put behind COM1 in place of the one Name opens; null where Name opens it.
  std::unique_ptr<platform::LineDevice> TakeDevice();
  // Ends the serving, after the devices are closed.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
