// A real ser2net on 127.0.0.1, started by a test or a benchmark, bridging a simulated drive's
// pseudo-terminal: the network ports end to end as a service engineer meets them. Callers skip
// with a clear message when ser2net (Debian package ser2net) is not installed.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace nettest {

// The installed ser2net binary, or empty.
std::string FindSer2net();
// A TCP port on 127.0.0.1 that nobody listens on right now.
uint16_t FreePort();
// Whether something listens on 127.0.0.1:port (read from /proc, without connecting: ser2net
// opens the device for every connection, and a probe would hold it).
bool Listening(uint16_t port);

class Ser2net {
 public:
  // mode: "raw" or "rfc2217"; device: the pty; format: the port's settings at start, e.g.
  // "9600n81". logDir: where the configuration and ser2net's output go.
  // chardelay: ser2net's default of holding received bytes back a few character times to send
  // them to the network in one packet (off is what this protocol wants: one byte, one echo).
  bool Start(const std::string& mode, const std::string& device, const std::string& format,
             const std::string& logDir, std::string& error, bool chardelay = false);
  uint16_t Port() const { return port_; }
  std::string Log() const;
  void Stop();
  ~Ser2net() { Stop(); }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string log_;
};

// In front of the real backend; the scan's closing display pause (8 s showing the addresses
// found) is cut, since no line traffic happens in it. Keys: Esc for any window that asks.
class NoDisplayPauses : public platform::Clock, public platform::Keys, public platform::Display {
 public:
  explicit NoDisplayPauses(platform::Backend& real) : real_(real) {}
  // Installs the real backend with this one in front of its clock, keys and display.
  void Install() {
    platform::Install(&real_);
    platform::InstallClock(this);
    platform::InstallKeys(this);
    platform::InstallDisplay(this);
  }
  int64_t MonotonicMs() override { return real_.MonotonicMs(); }
  int64_t TimeOfDayMs() override { return real_.TimeOfDayMs(); }
  void Pause(int ms) override {
    if (ms < 2000) real_.Pause(ms);
  }
  bool KeyAvailable() override { return false; }
  uint8_t ReadKey() override { return 0x1B; }
  bool WaitKey(int ms) override {
    real_.Pause(ms);
    return false;
  }
  void Present() override {}
  void SetCursorShape(uint8_t s, uint8_t e) override { real_.SetCursorShape(s, e); }
  uint16_t CursorShape() override { return real_.CursorShape(); }

 private:
  platform::Backend& real_;
};

}  // namespace nettest
