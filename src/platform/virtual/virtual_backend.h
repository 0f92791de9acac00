// A backend for tests: virtual clock (pauses and waits advance it, nothing sleeps), scripted
// keys, the screen readable as text, and a far end (the simulated drives) on each serial port.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/line_peer.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left.
struct KeyScriptExhausted : std::exception {
  const char* what() const noexcept override { return "key script exhausted"; }
};

class VirtualBackend : public Backend {
 public:
  VirtualBackend();

  // --- set-up by tests ---
  // Time of day at virtual time 0 (default 10:00:10.000, so the seconds start at 10).
  void SetTimeOfDay(int hours, int minutes, int seconds, int ms = 0);
  void AttachPeer(int port, LinePeer* peer);
  // Opening the port fails with this reason (LineError::kNone: opens).
  void SetOpenFailure(int port, LineFailure failure);
  // The device name the backend reports for a port (SerialDevice); /dev/ttyS0 and /dev/ttyS1
  // unless set.
  void SetSerialDevice(int port, std::string name);

  // Keys: plain codes, or an extended key as 00h + scan code.
  void Keys(std::string_view codes);   // each byte one key code (use "\r" for Enter, "\x1b" Esc)
  void Key(uint8_t code);
  void ExtendedKey(uint8_t scan);      // 00h then scan
  // The following keys become available only ms after everything before them was consumed.
  void KeyDelay(int ms);
  // Keys become available only at the given virtual time.
  void KeysAt(int64_t atMs, std::string_view codes);
  size_t KeysLeft() const;
  // Runs fn once virtual time reaches atMs (e.g. to make a drive fall silent).
  void At(int64_t atMs, std::function<void()> fn);
  // The terminal is too small from fromMs until untilMs. As in the terminal backend, the first
  // wait from fromMs on runs the motion stop (platform/motion_stop.h) and then stays until
  // untilMs, while the notice would show. Keys are not dropped here: script none for that time.
  void TerminalTooSmall(int64_t fromMs, int64_t untilMs);
  int TooSmallNotices() const { return tooSmallNotices_; }
  // Called when a key is needed and none is scripted; may push keys. Without it (or when it
  // pushes none) KeyScriptExhausted is thrown.
  std::function<void()> OnKeysExhausted;

  // --- observation ---
  int64_t NowMs() const { return nowUs_ / 1000; }
  int64_t NowUs() const { return nowUs_; }
  const std::string& Sent(int port) const;     // every byte the tool wrote to the port
  const SerialLine& Line(int port) const;
  int PresentCount() const { return presents_; }
  int64_t BusyWaitGuard() const { return spins_; }  // polls that advanced no time (should stay small)

  // --- Backend ---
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
  void Beep() override {}
  bool SerialOpen(int port, const SerialLine& line, LineFailure& failure) override;
  bool SerialIsOpen(int port) override;
  void SerialClose(int port) override;
  void SerialConfigure(int port, const SerialLine& line) override;
  void SerialWrite(int port, uint8_t byte) override;
  size_t SerialRead(int port, uint8_t* buf, size_t max) override;
  bool SerialWait(int port, int64_t deadlineMs) override;
  std::string SerialDevice(int port) override;

  // Advance virtual time to t (microseconds), delivering the far end's bytes and timed events.
  void AdvanceTo(int64_t tUs);

 private:
  struct Port {
    bool open = false;
    SerialLine line;
    LinePeer* peer = nullptr;
    LineFailure openFailure;
    std::string device;
    std::deque<LineByte> inFlight;   // scheduled, not yet arrived
    std::deque<uint8_t> arrived;     // arrived, not yet read
    std::string sent;
  };
  struct ScriptKey {
    int64_t atUs = -1;   // absolute availability, -1 = when reached
    int delayMs = -1;    // a delay marker when >= 0
    uint8_t code = 0;
  };
  void Collect(Port& p, std::vector<LineByte>& out);
  // AdvanceTo for the waits: a too-small terminal due on the way takes its turn first.
  void AdvanceServed(int64_t tUs);
  bool TooSmallDue(int64_t byUs) const;
  void ArmFrontKey();
  int64_t NextKeyUs();
  int64_t NextEventUs(int64_t limitUs);

  int64_t nowUs_ = 0;
  int64_t todBaseMs_ = (10 * 3600 + 10) * 1000;
  uint16_t cursorShape_ = 0x0607;
  int presents_ = 0;
  int64_t spins_ = 0;
  int64_t tooSmallFromUs_ = -1;
  int64_t tooSmallUntilUs_ = 0;
  int tooSmallNotices_ = 0;
  std::array<Port, kSerialPorts> ports_;
  std::deque<ScriptKey> keys_;
  std::multimap<int64_t, std::function<void()>> events_;
};

// Screen as text: row 1..25 as 80 CP437 bytes; attribute of a cell (1-based).
std::string ScreenRow(int row);
uint8_t ScreenAttr(int column, int row);
// The whole screen as UTF-8 lines (for failure messages).
std::string ScreenDump();

}  // namespace platform
