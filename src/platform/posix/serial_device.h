// A serial device (any tty: UART, USB adapter, pseudo-terminal) through POSIX termios.
//
// The device is locked while open, so a second instance on the same port is refused instead of
// both reading half of every answer: flock, the exclusive mode of the tty (TIOCEXCL: a program
// that opens it after us is refused, whether it locks or not), and the UUCP lock file that other
// serial programs make and honour (uucp_lock.h; one of a process that is gone is taken over). A device that goes away (USB adapter pulled, pty master
// closed) is closed and noted once; from then on it acts as a silent line until the next Open,
// Configure or Write (a write looks at most twice a second) finds it under the same path again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <termios.h>

#include "platform/backend.h"
#include "platform/line_device.h"
#include "platform/posix/tty_system.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/uucp_lock.h"
#include "platform/wait_set.h"

namespace platform {

class SerialDevice : public LineDevice {
 public:
  // A write to a lost device looks for it again at most this often: every transaction begins with
  // a write, so a drive that is plugged in again comes back by itself, without an open() per byte.
  static constexpr int64_t kWriteReopenMs = 500;

  SerialDevice() = default;
  explicit SerialDevice(std::string path) : path_(std::move(path)) {}
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;
  ~SerialDevice() override;

  // Opens path with the line format; false and the reason when it cannot.
  bool Open(const std::string& path, const SerialLine& line, LineFailure& failure);
  // The same for the path it was made with.
  bool Open(const SerialLine& line, LineFailure& failure) override { return Open(path_, line, failure); }
  // Restores the settings found at open, unlocks and closes. Nothing when not open.
  void Close() override;
  // Open in the tool's view: also while the device is lost (it then acts as a silent line).
  bool IsOpen() const override { return wanted_; }
  // Programs the line format now when open, else keeps it for the next Open. A lost device is
  // looked for again under its path.
  void Configure(const SerialLine& line) override;

  // Sends one byte and returns when it has left the driver's queue. Swallowed when lost (after
  // looking whether the device is back).
  void Write(uint8_t byte) override;
  // What has been received, at most max bytes; never blocks; 0 when nothing (or lost).
  size_t Read(uint8_t* buf, size_t max) override;
  // Waits until a byte can be read or the monotonic deadline passes; true when readable.
  // wakeFd (if >= 0) also ends the wait when it becomes readable (the signal pipe); false then.
  bool Wait(int64_t deadlineMs, int wakeFd = -1);

  // The descriptor, kNone when not open or lost.
  WaitSet::Entry AddTo(WaitSet& set) const override { return set.AddFd(fd_.Get()); }
  // Looks at what poll reported on the descriptor: a hang-up or error loses the device. True
  // when readable.
  bool TakeEvents(unsigned events) override;

  // The device went away during this session (and has not been found again).
  bool Lost() const override { return wanted_ && !fd_.Valid(); }
  // True once per loss: the caller tells the user, then never again for the same loss.
  bool TakeLostReport() override;
  // The last line format asked for, and what the driver really took (read back after setting).
  const SerialLine& Line() const { return line_; }
  const SerialLine& Applied() const override { return applied_; }
  const std::string& Path() const { return path_; }

 private:
  bool OpenDevice(LineFailure& failure, bool reopen);
  void TryReopen();
  void Apply();
  void MarkLost();
  void CloseFd(bool restore);

  std::string path_;
  SerialLine line_;
  SerialLine applied_;
  UniqueFd fd_;
  bool wanted_ = false;       // the tool opened it and has not closed it
  bool lostPending_ = false;  // lost and not yet reported
  bool haveSaved_ = false;
  int64_t lastWriteReopenMs_ = 0;
  struct termios saved_ {};
  UucpLock uucpLock_;
};

// The termios speed constant for a rate of the divisor table; B0 for any other rate.
speed_t SpeedForBaud(unsigned baud);
// The rate of a termios speed constant, 0 when it is none of the divisor table.
unsigned BaudForSpeed(speed_t speed);
// Sets size, parity and stop bits of the line format in c_cflag, raw otherwise.
void ApplyLineFormat(struct termios& t, const SerialLine& line);
// The line format that termios settings describe (baud 0 when the speed is none of the table).
SerialLine LineFromTermios(const struct termios& t);

}  // namespace platform
