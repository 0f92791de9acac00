// The device behind a COM port, whatever carries the line: a tty, a serial server in the
// network, a system's own COM port. The line port (line_port.h) holds one and never asks which.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/line_error.h"
#include "platform/wait_set.h"

namespace platform {

class LineDevice {
 public:
  virtual ~LineDevice() = default;

  // Opens the device it was made for with the line format; false and the reason when it cannot.
  virtual bool Open(const SerialLine& line, LineFailure& failure) = 0;
  // Gives the device back as it was found. Nothing when not open.
  virtual void Close() = 0;
  // Open in the tool's view: also while lost (it then acts as a silent line).
  virtual bool IsOpen() const = 0;
  // Programs the line format now when open, else keeps it for the next Open. A lost device is
  // looked for again.
  virtual void Configure(const SerialLine& line) = 0;
  // Sends one byte; swallowed when lost (after looking whether the device is back).
  virtual void Write(uint8_t byte) = 0;
  // What has been received, at most max bytes; never blocks; 0 when nothing (or lost).
  virtual size_t Read(uint8_t* buf, size_t max) = 0;
  // Received bytes already taken from the system and not yet read (a wait on the device's
  // input would not see them).
  virtual bool Buffered() const { return false; }
  // Puts what the system waits on for the device's input into set (a descriptor, an event);
  // kNone, and nothing added, when there is none (not open, lost, nothing more can be taken).
  virtual WaitSet::Entry AddTo(WaitSet& set) const = 0;
  // Looks at what a wait reported on the device's entry (WaitSet::Events; 0 for a look without
  // a wait): a hang-up or error loses the device. True when there are bytes to read.
  virtual bool TakeEvents(unsigned events) = 0;
  // The device went away during this session (and has not been found again).
  virtual bool Lost() const = 0;
  // True once per loss: the caller tells the user, then never again for the same loss.
  virtual bool TakeLostReport() = 0;
  // The line format the device really took.
  virtual const SerialLine& Applied() const = 0;
};

// The device that a COM port's name asks for (a tty path, tcp:HOST:PORT, rfc2217:HOST:PORT),
// not yet open; null with the reason when the name cannot be a device (a malformed address).
// Each system provides its own.
std::unique_ptr<LineDevice> MakeLineDevice(const std::string& spec, LineFailure& failure);

}  // namespace platform
