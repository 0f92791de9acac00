// The real backend on Windows: the console through its own screen buffer, keys from the console's
// input records, the waits on handles.
//
// The tool draws in a screen buffer of its own, made active at Start; the user's buffer with its
// scrollback is made active again at Stop, on a closed window (the waits end with Terminated, as
// a hang-up ends them on Linux) and on a crash. Ctrl+C and Ctrl+Break are the key 03h, as on the
// PC, however the console gives them. Started headless (the commands without the screen), the
// console is not touched and Ctrl+C or Ctrl+Break end the waits as SIGINT does on Linux.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/line_ports.h"
#include "platform/screen.h"
#include "platform/windows/console_window.h"
#include "platform/windows/unique_handle.h"

namespace platform {

// The console's control handler, which the system calls on a thread of its own (and a test with
// an event of its choice). Ctrl+C and Ctrl+Break: a key while the screen is up, else the end of
// the waits. A closed window, logoff or shutdown end the waits and hold the process until the
// tool has stopped a running jog and given the console back (Stop), at most 4.5 s of the 5 s
// Windows allows. True when the event was handled.
bool ConsoleControlEvent(unsigned long type);

class ConsoleBackend : public LinePortsBackend {
 public:
  ConsoleBackend(std::string com1, std::string com2);
  ~ConsoleBackend() override;
  ConsoleBackend(const ConsoleBackend&) = delete;
  ConsoleBackend& operator=(const ConsoleBackend&) = delete;

  void Start() override;
  void StartHeadless() override;
  void Stop() override;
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

 private:
  // The console's part of the one wait (line_ports.h).
  KeyStep BeforeWait(bool forKey) override;
  int64_t KeysDueMs(bool forKey) override;
  WaitSet::Entry AddKeys(WaitSet& set, bool forKey) override;
  bool KeyAtDeadline(bool forKey, bool fired) override;
  // Every open port's input is waited on, whether the trace is on or not.
  bool WatchesIdlePorts() const override { return true; }
  // Ending and size changes; throws Terminated. Blocks while the window is too small.
  void Service();
  void BlockWhileTooSmall();
  // Takes the console's input records: keys into the queue, size changes noted. Never blocks.
  void ReadInput();
  void UpdateSize();
  // Notes a resize when the visible window's size changed (looked at every kCheckMs at most).
  void CheckWindow();
  bool TooSmall() const { return columns_ < kColumns || rows_ < kRows; }
  void Draw(bool placeCursor);
  void DrawTooSmall();
  void ClearBuffer();
  void ShowCursor(int visiblePercent, int x, int y, bool place);

  bool traceFailureShown_ = false;
  UniqueHandle in_;      // the console's input (CONIN$)
  UniqueHandle user_;    // the screen buffer that was active at Start (CONOUT$)
  UniqueHandle buffer_;  // ours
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
  winconsole::WindowWatch window_;
};

}  // namespace platform
