// The tool's end of a PtyServer line for the real-time tests: the slave opened and programmed
// as the serial driver does (raw, 8N2).
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace sim_test {

using Clock = std::chrono::steady_clock;

class ToolEnd {
 public:
  ToolEnd(const std::string& path, speed_t speed) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | CSTOPB;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd_, TCSANOW, &t);
    tcflush(fd_, TCIOFLUSH);
  }
  ~ToolEnd() {
    if (fd_ >= 0) close(fd_);
  }
  ToolEnd(const ToolEnd&) = delete;
  ToolEnd& operator=(const ToolEnd&) = delete;
  bool ok() const { return fd_ >= 0; }
  void Write(char c) { ASSERT_EQ(write(fd_, &c, 1), 1); }
  // Whether a byte waits, after waiting up to `ms` for one (0: only look).
  bool Waiting(int ms) {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }
  // Reads until `count` bytes are in or `ms` pass.
  std::string Read(size_t count, int ms) {
    std::string got;
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < count) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char buf[64];
      ssize_t n = read(fd_, buf, std::min(sizeof buf, count - got.size()));
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int fd_ = -1;
};

}  // namespace sim_test
