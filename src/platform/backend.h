// The seam between the tool and the machine, by concern: clock, keyboard, terminal, serial lines.
// The real backend drives a terminal and serial devices; the virtual backend serves tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/line_error.h"

namespace platform {

// Line format of a serial device as the UART was programmed.
struct SerialLine {
  unsigned baud = 1200;
  int dataBits = 8;
  char parity = 'N';
  int stopCode = 1;  // 0 = one stop bit, 1 = two stop bits (with 8 data bits)
};

// Clock. Monotonic milliseconds for deadlines; time of day in milliseconds since local
// midnight for the protocol's whole-second limits.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t MonotonicMs() = 0;
  virtual int64_t TimeOfDayMs() = 0;
  // Pause; the terminal is brought up to date first.
  virtual void Pause(int ms) = 0;
};

// Keyboard, in the codes the PC delivered: a character, or 00h followed by a scan code.
class Keys {
 public:
  virtual ~Keys() = default;
  // Never blocks. The terminal is brought up to date, the cursor included: the screens that
  // poll the keyboard show their cursor here.
  virtual bool KeyAvailable() = 0;
  // Blocking key read; the terminal is brought up to date first.
  virtual uint8_t ReadKey() = 0;
  // Waits at most ms for a key; true when one is available. Brings the terminal up to date.
  virtual bool WaitKey(int ms) = 0;
  // When the key Esc is among the keys typed ahead, drops it and the keys before it and returns
  // true; false, and nothing dropped, otherwise. Never waits. Called between keys: a 1Bh after
  // 00h is a scan code, not Esc.
  virtual bool DropKeysThroughEscape() { return false; }
};

// Terminal: draw the cell array (platform::Cells()) and the cursor. The waits for a key draw
// the cursor too; the other waits (Pause, SerialWait) draw the cells and leave the terminal's
// cursor where the last key wait put it.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Present() = 0;
  // Cursor shape as start and end scan line; start > end or start bit 5 hides the cursor.
  virtual void SetCursorShape(uint8_t start, uint8_t end) = 0;
  virtual uint16_t CursorShape() = 0;  // start line in the high byte
  virtual void Beep() {}
};

// Serial lines, port 0 = COM1, 1 = COM2.
constexpr int kSerialPorts = 2;
class Lines {
 public:
  virtual ~Lines() = default;
  // Open fails with the reason in failure.
  virtual bool SerialOpen(int port, const SerialLine& line, LineFailure& failure) = 0;
  virtual bool SerialIsOpen(int port) = 0;
  virtual void SerialClose(int port) = 0;
  // Programs the line format (also on a port that is not open: kept for the next open).
  virtual void SerialConfigure(int port, const SerialLine& line) = 0;
  // Sends one byte; returns when it has left (a closed or lost device swallows it).
  virtual void SerialWrite(int port, uint8_t byte) = 0;
  // Takes what has been received, at most max bytes; never blocks.
  virtual size_t SerialRead(int port, uint8_t* buf, size_t max) = 0;
  // Waits until a byte can be read or the monotonic deadline passes; true when readable.
  // Brings the terminal up to date first.
  virtual bool SerialWait(int port, int64_t deadlineMs) = 0;
  // The device behind a port as the user named it (UTF-8: "/dev/ttyUSB0",
  // "rfc2217:10.0.0.17:2001"), for showing; empty when there is none.
  virtual std::string SerialDevice(int port) {
    (void)port;
    return {};
  }
  // The line trace asked for could not be written and has stopped: true once, with the file and
  // the reason.
  virtual bool TakeTraceFailure(TraceFailure& /*failure*/) { return false; }
};

// A whole backend: the four concerns of one machine.
class Backend : public Clock, public Keys, public Display, public Lines {};

// The backend in use. Main installs the real one, tests a virtual one (nullptr: none).
void Install(Backend* backend);
// Puts one concern in front of the installed backend's, until the next Install (a test double
// that only changes the keys implements Keys alone).
void InstallClock(Clock* clock);
void InstallKeys(Keys* keys);
void InstallDisplay(Display* display);
void InstallLines(Lines* lines);

// What the tool calls: each operation goes to the concern installed for it.
class Machine {
 public:
  int64_t MonotonicMs() { return clock_->MonotonicMs(); }
  int64_t TimeOfDayMs() { return clock_->TimeOfDayMs(); }
  void Pause(int ms) { clock_->Pause(ms); }
  bool KeyAvailable() { return keys_->KeyAvailable(); }
  uint8_t ReadKey() { return keys_->ReadKey(); }
  bool WaitKey(int ms) { return keys_->WaitKey(ms); }
  bool DropKeysThroughEscape() { return keys_->DropKeysThroughEscape(); }
  void Present() { display_->Present(); }
  void SetCursorShape(uint8_t start, uint8_t end) { display_->SetCursorShape(start, end); }
  uint16_t CursorShape() { return display_->CursorShape(); }
  void Beep() { display_->Beep(); }
  bool SerialOpen(int port, const SerialLine& line, LineFailure& failure) {
    return lines_->SerialOpen(port, line, failure);
  }
  bool SerialIsOpen(int port) { return lines_->SerialIsOpen(port); }
  void SerialClose(int port) { lines_->SerialClose(port); }
  void SerialConfigure(int port, const SerialLine& line) { lines_->SerialConfigure(port, line); }
  void SerialWrite(int port, uint8_t byte) { lines_->SerialWrite(port, byte); }
  size_t SerialRead(int port, uint8_t* buf, size_t max) { return lines_->SerialRead(port, buf, max); }
  bool SerialWait(int port, int64_t deadlineMs) { return lines_->SerialWait(port, deadlineMs); }
  std::string SerialDevice(int port) { return lines_->SerialDevice(port); }
  bool TakeTraceFailure(TraceFailure& failure) { return lines_->TakeTraceFailure(failure); }

 private:
  friend void Install(Backend*);
  friend void InstallClock(Clock*);
  friend void InstallKeys(Keys*);
  friend void InstallDisplay(Display*);
  friend void InstallLines(Lines*);
  friend Machine& Current();
  friend bool Installed();
  Backend* backend_ = nullptr;
  Clock* clock_ = nullptr;
  Keys* keys_ = nullptr;
  Display* display_ = nullptr;
  Lines* lines_ = nullptr;
};
Machine& Current();  // throws std::logic_error when no backend is installed
bool Installed();

}  // namespace platform
