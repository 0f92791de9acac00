// A Windows COM port (a UART, a USB adapter's virtual port) through overlapped file I/O.
//
// Windows opens a COM port exclusively, so a second program on the same port is refused at
// CreateFileW. Received bytes are taken by a reader thread of the port's own: a read that returns
// as soon as a byte is there (ReadIntervalTimeout = ReadTotalTimeoutMultiplier = MAXDWORD) or
// after kReadWaitMs with nothing, its bytes put into a ring of the driver's size and an event
// set, which is what the backend's waits block on. The handle stays overlapped, so that a byte
// written by the tool never waits behind the reader's pending read (Windows serialises every
// call on a synchronous handle). A read or write that fails (a USB adapter pulled out) loses the
// device; from then on it acts as a silent line, and a write or a new line format looks for it
// again under the same name, at most every kReopenMs.
//
// No wait is without a limit: a write ends after kWriteLimitMs and is then cancelled; a cancel
// (of a write, or of the reader's read at close) that the driver does not answer within
// kCancelLimitMs leaves the device lost and abandoned (handle and thread left to end when the
// driver lets them), never waited for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/line_device.h"

namespace platform {

// The path CreateFileW takes for a COM port's name: under \\.\ (COM10 and above open only there,
// COM1 to COM9 there too), a name already under \\.\ as written.
std::wstring ComPath(const std::string& name);
// True when the name is one a COM device is made for: COMn, or anything under \\.\.
bool IsComName(const std::string& name);

class ComDevice : public LineDevice {
 public:
  // A lost port is looked for again at most this often: CreateFileW on a port that is not there
  // asks the driver stack each time.
  static constexpr int64_t kReopenMs = 2000;
  // What the ring holds, as much as the PC's receive buffer for the line.
  static constexpr size_t kRingBytes = 4096;
  // How long the reader's read waits for a first byte before it is issued again.
  static constexpr unsigned long kReadWaitMs = 1000;
  // A byte the driver has not sent after this long is given up; its write time-out (one second)
  // should have ended the write before.
  static constexpr unsigned long kWriteLimitMs = 1500;
  // How long a cancelled read or write may take to come back before the device is abandoned.
  static constexpr unsigned long kCancelLimitMs = 1000;

  explicit ComDevice(std::string name);
  ComDevice(const ComDevice&) = delete;
  ComDevice& operator=(const ComDevice&) = delete;
  ~ComDevice() override;

  bool Open(const SerialLine& line, LineFailure& failure) override;
  // Restores the settings found at open and closes. Nothing when not open.
  void Close() override;
  bool IsOpen() const override { return wanted_; }
  void Configure(const SerialLine& line) override;
  // Sends one byte and returns when the driver has taken it, at most kWriteLimitMs (and the
  // cancel) later. Swallowed when lost (after looking whether the port is back, at most every
  // kReopenMs).
  void Write(uint8_t byte) override;
  size_t Read(uint8_t* buf, size_t max) override;
  bool Buffered() const override;
  // The event the reader sets when it put bytes into the ring or failed; kNone when not open or
  // lost.
  WaitSet::Entry AddTo(WaitSet& set) const override;
  // Notes a failed reader (the device lost); true when there are bytes to read.
  bool TakeEvents(unsigned events) override;
  bool Lost() const override { return wanted_ && !port_; }
  bool TakeLostReport() override;
  const SerialLine& Applied() const override { return applied_; }

  // What the port's reader thread shares with the tool; kept alive by the thread as long as it
  // runs, so that a port abandoned in a driver that never returns is still safe to leave.
  struct Port;

 private:
  bool OpenPort(LineFailure& failure);
  void TryReopen();
  void Apply();
  void MarkLost();
  // Ends the reader and closes the handle, giving back the settings found at open when restore.
  void ClosePort(bool restore);

  std::string name_;
  std::wstring path_;
  SerialLine line_;
  SerialLine applied_;
  std::shared_ptr<Port> port_;  // null when closed or lost
  bool wanted_ = false;
  bool lostPending_ = false;
  int64_t lastReopenMs_ = 0;
};

}  // namespace platform
