// The one seam between the tool and the machine: clock, keyboard, terminal, serial devices.
// The real backend drives a Linux terminal and tty devices; the virtual backend serves tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Line format of a serial device as the UART was programmed.
struct SerialLine {
  unsigned baud = 1200;
  int dataBits = 8;
  char parity = 'N';
  int stopCode = 1;  // 0 = one stop bit, 1 = two stop bits (with 8 data bits)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Clock. Monotonic milliseconds for deadlines; time of day in milliseconds since local
  // midnight for the protocol's whole-second limits.
  virtual int64_t MonotonicMs() = 0;
  virtual int64_t TimeOfDayMs() = 0;
  // Pause; the terminal is brought up to date first.
  virtual void Pause(int ms) = 0;

  // Keyboard, in the codes the PC delivered: a character, or 00h followed by a scan code.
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

  // Terminal: draw the cell array (platform::Cells()) and the cursor. The waits for a key draw
  // the cursor too; the other waits (Pause, SerialWait) draw the cells and leave the terminal's
  // cursor where the last key wait put it.
  virtual void Present() = 0;
  // Cursor shape as start and end scan line; start > end or start bit 5 hides the cursor.
  virtual void SetCursorShape(uint8_t start, uint8_t end) = 0;
  virtual uint16_t CursorShape() = 0;  // start line in the high byte
  virtual void Beep() {}

  // Serial devices, port 0 = COM1, 1 = COM2. Open fails with a reason in error.
  virtual bool SerialOpen(int port, const SerialLine& line, std::string& error) = 0;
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
  // the reason (CP437) for the user.
  virtual bool TakeTraceFailure(std::string& /*text*/) { return false; }
};

// The backend in use. Main installs the real one, tests a virtual one.
void Install(Backend* backend);
Backend& Current();  // throws std::logic_error when none is installed
bool Installed();

}  // namespace platform
