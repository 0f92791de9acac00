// A real ser2net on 127.0.0.1, started by the test, bridging a simulated drive's
// pseudo-terminal: the network ports end to end as a service engineer meets them. The tests
// skip with a clear message when ser2net (Debian package ser2net) is not installed.
#pragma once
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/backend.h"

namespace nettest {

inline std::string FindSer2net() {
  for (const char* p : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net", "/usr/local/bin/ser2net"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

// A TCP port on 127.0.0.1 that nobody listens on right now.
inline uint16_t FreePort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// Whether something listens on 127.0.0.1:port (read from /proc, without connecting: ser2net
// opens the device for every connection, and a probe would hold it).
inline bool Listening(uint16_t port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  char want[32];
  std::snprintf(want, sizeof want, "0100007F:%04X", port);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string slot, local, remote, state;
    f >> slot >> local >> remote >> state;
    if (local == want && state == "0A") return true;
  }
  return false;
}

class Ser2net {
 public:
  // mode: "raw" or "rfc2217"; device: the pty; format: the port's settings at start, e.g.
  // "9600n81". logDir: where the configuration and ser2net's output go.
  // chardelay: ser2net's default of holding received bytes back a few character times to send
  // them to the network in one packet (off is what this protocol wants: one byte, one echo).
  bool Start(const std::string& mode, const std::string& device, const std::string& format,
             const std::string& logDir, std::string& error, bool chardelay = false) {
    std::string binary = FindSer2net();
    if (binary.empty()) {
      error = "ser2net is not installed";
      return false;
    }
    port_ = FreePort();
    std::string config = logDir + "/ser2net.yaml";
    std::ofstream(config) << "connection: &vexa\n"
                          << "  accepter: " << (mode == "raw" ? "" : "telnet(rfc2217),") << "tcp,127.0.0.1," << port_
                          << "\n  connector: serialdev," << device << "," << format << ",local\n"
                          << "  options:\n    chardelay: " << (chardelay ? "true" : "false") << "\n";
    std::string log = logDir + "/ser2net.log", pid = logDir + "/ser2net.pid";
    log_ = log;
    std::fflush(nullptr);  // the child must not write our buffered output a second time
    pid_ = fork();
    if (pid_ == 0) {
      FILE* out = std::freopen(log.c_str(), "w", stdout);
      if (out) dup2(fileno(out), 2);
      // -n: stay in the foreground; -u: no UUCP lock files; -P: our own pid file.
      execl(binary.c_str(), "ser2net", "-n", "-u", "-P", pid.c_str(), "-c", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Listening(port_)) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        error = "ser2net ended at start: " + Log();
        return false;
      }
      if (std::chrono::steady_clock::now() > end) {
        error = "ser2net does not listen on port " + std::to_string(port_) + ": " + Log();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  uint16_t Port() const { return port_; }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }
  ~Ser2net() { Stop(); }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string log_;
};

// Forwards to the real backend; the scan's closing display pause (8 s showing the addresses
// found) is cut, since no line traffic happens in it. Keys: Esc for any window that asks.
class NoDisplayPauses : public platform::Backend {
 public:
  explicit NoDisplayPauses(platform::Backend& real) : real_(real) {}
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
  bool SerialOpen(int port, const platform::SerialLine& line, std::string& error) override {
    return real_.SerialOpen(port, line, error);
  }
  bool SerialIsOpen(int port) override { return real_.SerialIsOpen(port); }
  void SerialClose(int port) override { real_.SerialClose(port); }
  void SerialConfigure(int port, const platform::SerialLine& line) override { real_.SerialConfigure(port, line); }
  void SerialWrite(int port, uint8_t byte) override { real_.SerialWrite(port, byte); }
  size_t SerialRead(int port, uint8_t* buf, size_t max) override { return real_.SerialRead(port, buf, max); }
  bool SerialWait(int port, int64_t deadlineMs) override { return real_.SerialWait(port, deadlineMs); }

 private:
  platform::Backend& real_;
};

}  // namespace nettest
