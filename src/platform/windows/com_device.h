// A Windows COM port (a UART, a USB adapter's virtual port) through overlapped file I/O.
//
// Windows opens a COM port exclusively, so a second program on the same port is refused at
// CreateFileW. Received bytes are taken by an overlapped read that is always pending while there
// is room: its event is what the backend's waits block on, and what it completes with goes into
// a ring of the driver's size. A read or write that fails (a USB adapter pulled out) loses the
// device; from then on it acts as a silent line, and a write or a new line format looks for it
// again under the same name, at most every kReopenMs.
#pragma once
#include <cstddef>
#include <cstdint>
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

  explicit ComDevice(std::string name);
  ComDevice(const ComDevice&) = delete;
  ComDevice& operator=(const ComDevice&) = delete;
  ~ComDevice() override;

  bool Open(const SerialLine& line, LineFailure& failure) override;
  // Restores the settings found at open and closes. Nothing when not open.
  void Close() override;
  bool IsOpen() const override { return wanted_; }
  void Configure(const SerialLine& line) override;
  // Sends one byte and returns when the driver has taken it. Swallowed when lost (after looking
  // whether the port is back, at most every kReopenMs).
  void Write(uint8_t byte) override;
  size_t Read(uint8_t* buf, size_t max) override;
  bool Buffered() const override { return count_ > 0; }
  int Fd() const override { return -1; }
  // The pending read's event; null when not open, lost, or the ring is full.
  void* WaitHandle() const override;
  // Takes what the pending read completed with; true when there are bytes to read.
  bool CheckRevents(short revents) override;
  bool Lost() const override { return wanted_ && handle_ == nullptr; }
  bool TakeLostReport() override;
  const SerialLine& Applied() const override { return applied_; }

 private:
  bool OpenPort(LineFailure& failure);
  void TryReopen();
  void Apply();
  void StartRead();
  void TakeCompleted(unsigned long n);
  void MarkLost();
  void ClosePort(bool restore);

  std::string name_;
  std::wstring path_;
  SerialLine line_;
  SerialLine applied_;
  void* handle_ = nullptr;   // the port, null when closed or lost
  void* readEvent_ = nullptr;
  void* writeEvent_ = nullptr;
  struct Overlapped;         // OVERLAPPED, kept out of this header
  Overlapped* readOv_ = nullptr;
  bool reading_ = false;     // a read is pending on readOv_
  bool wanted_ = false;
  bool lostPending_ = false;
  int64_t lastReopenMs_ = 0;
  struct Saved;              // the DCB found at open
  Saved* saved_ = nullptr;
  uint8_t chunk_[512] = {};  // what the pending read fills
  uint8_t ring_[kRingBytes] = {};
  size_t head_ = 0, count_ = 0;
};

}  // namespace platform
