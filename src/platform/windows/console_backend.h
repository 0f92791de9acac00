// The real backend on Windows: the console through its own screen buffer, keys from the console's
// input records, the waits on handles.
//
// The tool draws in a screen buffer of its own, made active at Start; the user's buffer with its
// scrollback is made active again at Stop, on Ctrl+Break or a closed window (the waits end with
// Terminated, as a signal ends them on Linux) and on a crash. Ctrl+C is a key (03h), as on the PC.
// Started headless (the commands without the screen), the console is not touched and Ctrl+C ends
// the waits as Ctrl+Break does.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/line_port.h"
#include "platform/line_trace.h"
#include "platform/screen.h"
#include "platform/system_backend.h"

namespace platform {

class ConsoleBackend : public SystemBackend {
 public:
  ConsoleBackend(std::string com1, std::string com2);
  ~ConsoleBackend() override;
  ConsoleBackend(const ConsoleBackend&) = delete;
  ConsoleBackend& operator=(const ConsoleBackend&) = delete;

  void Start() override;
  void StartHeadless() override;
  void Stop() override;
  bool SerialLost(int port) const override;
  void SetLocalEcho(bool on) override;
  void SetSerialDeviceLabel(int port, std::string label) override;
  void UseDevice(int port, std::unique_ptr<LineDevice> device) override;
  bool StartTrace(const std::string& path, std::string& error) override;
  const std::vector<LostDevice>& LostDevices() const override { return lost_; }
  TraceFailure TraceFailed() const override { return trace_.Failed() ? trace_.Failure() : TraceFailure{}; }
  bool TakeTraceFailure(TraceFailure& failure) override;

  int64_t MonotonicMs() override;
  int64_t TimeOfDayMs() override;
  void Pause(int ms) override;
  bool KeyAvailable() override;
  uint8_t ReadKey() override;
  bool WaitKey(int ms) override;
  bool DropKeysThroughEscape() override;
  void Present() override;
  void SetCursorShape(uint8_t start, uint8_t end) override;
  uint16_t CursorShape() override;
  void Beep() override;
  bool SerialOpen(int port, const SerialLine& line, LineFailure& failure) override;
  bool SerialIsOpen(int port) override;
  void SerialClose(int port) override;
  void SerialConfigure(int port, const SerialLine& line) override;
  void SerialWrite(int port, uint8_t byte) override;
  size_t SerialRead(int port, uint8_t* buf, size_t max) override;
  bool SerialWait(int port, int64_t deadlineMs) override;
  std::string SerialDevice(int port) override;

 private:
  // A COM port: its device with the local-echo filter and the trace (see line_port.h).
  using Port = LinePort;
  // The one wait: until the deadline, a key (forKey) or bytes on serialPort (0 or 1). True when
  // what was waited for is there.
  bool Wait(int64_t deadlineMs, bool forKey, int serialPort = -1);
  // Notes a port's device as lost once per loss, for the notice after the end.
  void NoteLost(int port);
  // Ending and size changes; throws Terminated. Blocks while the window is too small.
  void Service();
  void BlockWhileTooSmall();
  // Takes the console's input records: keys into the queue, size changes noted. Never blocks.
  void ReadInput();
  void UpdateSize();
  bool TooSmall() const { return columns_ < kColumns || rows_ < kRows; }
  void Draw(bool placeCursor);
  void DrawTooSmall();
  void ClearBuffer();
  void ShowCursor(int visiblePercent, int x, int y, bool place);
  Port* PortAt(int port);

  LineTrace trace_;  // before the ports: it outlives them
  Port ports_[2];
  bool traceFailureShown_ = false;
  std::string labels_[2];
  std::vector<LostDevice> lost_;
  void* in_ = nullptr;      // the console's input (CONIN$)
  void* user_ = nullptr;    // the screen buffer that was active at Start (CONOUT$)
  void* buffer_ = nullptr;  // ours
  unsigned long inMode_ = 0;
  bool started_ = false;
  bool headless_ = false;
  bool resized_ = false;
  bool overflowBeeped_ = false;
  std::deque<uint8_t> keys_;
  static constexpr size_t kKeyLimit = 512;  // key codes typed ahead; more are dropped
  uint8_t shown_[kScreenBytes] = {};
  bool shownValid_ = false;
  uint16_t cursorShape_ = 0x0607;  // the colour adapter's underline cursor
  int cursorPercent_ = -1;         // as last given to the console, -1 unknown
  int cursorX_ = -1, cursorY_ = -1;
  int columns_ = 0, rows_ = 0;
};

}  // namespace platform
