// The real backend: a Linux terminal through ncursesw, tty devices through termios.
//
// Keys are read as raw bytes from the terminal and decoded by our own decoder (ncurses' keypad
// and escape handling are off). The terminal is brought up to date in every wait. Every wait
// (Pause, ReadKey, WaitKey, SerialWait, and the KeyAvailable test) notices SIGINT, SIGTERM and
// SIGHUP and throws Terminated, so that main unwinds, restores the terminal and exits; only the
// waits of the motion stop (platform/motion_stop.h) go on, which also runs before the notice of a
// terminal that became too small.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <termios.h>

#include "platform/backend.h"
#include "platform/key_decoder.h"
#include "platform/line_ports.h"

typedef struct screen SCREEN;

namespace platform {

class TerminalBackend : public LinePortsBackend {
 public:
  // com1 and com2: the devices behind COM1 and COM2 (a tty path, or tcp:HOST:PORT /
  // rfc2217:HOST:PORT for a serial server in the network). tty: the terminal to run in.
  TerminalBackend(std::string com1, std::string com2, std::string tty = "/dev/tty");
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Takes over the terminal; throws std::runtime_error when there is none to take.
  void Start() override;
  // For commands without the screen: the terminal is not touched and nothing is drawn; a key
  // read throws as before any start (the command mode's view never asks for one). SIGINT,
  // SIGTERM and SIGHUP end the waits as after Start.
  void StartHeadless() override;
  // Gives the terminal back exactly as it was (cursor, modes, screen). Safe to call twice.
  void Stop() override;
  bool Started() const { return screen_ != nullptr; }

  // The line format the device behind a port really took (a serial server's confirmation).
  SerialLine SerialApplied(int port) const;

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
  bool TakeTraceFailure(TraceFailure& failure) override;

 private:
  // The terminal's part of the one wait (line_ports.h).
  KeyStep BeforeWait(bool forKey) override;
  int64_t KeysDueMs(bool forKey) override;
  WaitSet::Entry AddKeys(WaitSet& set, bool forKey) override;
  void KeysFired(unsigned events) override;
  bool KeyAtDeadline(bool forKey, bool fired) override;
  // Signals and size changes; throws Terminated. Blocks while the terminal is too small.
  void Service();
  void BlockWhileTooSmall();
  // Asks a terminal smaller than 80 x 25 to grow and waits briefly for it; true when it changed.
  bool AskToGrow();
  static std::string ResizeRequest(int width, int height);
  void UpdateSize();
  bool TooSmall() const;
  // Reads what the terminal has sent into the decoder; throws Terminated when it hung up.
  void ReadTerminal();
  void WriteTerminal(const char* bytes);
  // Closes the terminal's streams and with them their descriptors.
  void CloseTerminalFiles();

  std::string ttyPath_;
  // The terminal's two descriptors belong to their streams (closed by CloseTerminalFiles); the
  // numbers are kept for poll, ioctl and termios.
  FILE* outFile_ = nullptr;
  FILE* inFile_ = nullptr;
  int outFd_ = -1;  // curses writes here
  int inFd_ = -1;   // non-blocking, for the key bytes
  SCREEN* screen_ = nullptr;
  bool headless_ = false;
  struct termios shellModes_ {};
  KeyDecoder decoder_;
  uint16_t cursorShape_ = 0x0607;  // the colour adapter's underline cursor
  int columns_ = 0, rows_ = 0;
  struct Size {
    int width = 0, height = 0;
  };
  Size grownFrom_, grownTo_;  // the size before and after the program made the terminal grow
  bool traceFailureShown_ = false;
};

}  // namespace platform
