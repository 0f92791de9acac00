// The device behind a COM port, whatever carries the line: a tty, a serial server in the
// network, a system's own COM port. The line port (line_port.h) holds one and never asks which.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/line_error.h"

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
  // Received bytes already taken from the system and not yet read (a wait on Fd() would not
  // see them).
  virtual bool Buffered() const { return false; }
  // The handle to wait on for input, -1 when not open or lost.
  virtual int Fd() const = 0;
  // Where the system waits on handles instead (Windows): the event to wait on for input, null
  // when there is none (not open, lost, nothing more can be taken).
  virtual void* WaitHandle() const { return nullptr; }
  // Looks at what the wait reported for Fd() (or that WaitHandle() was signalled, revents 0): a
  // hang-up or error loses the device. True when there are bytes to read.
  virtual bool CheckRevents(short revents) = 0;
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
