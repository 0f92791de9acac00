// The local-echo option and the trace on a local port, through the real backend: the pty's
// master plays a two-wire adapter (its copy of every byte) and the drive (the echo).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/terminal_backend.h"

namespace {

using platform::TerminalBackend;

class AdapterPty : public testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
    char dir[] = "/tmp/vexa_echo_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    close(master_);
    close(slave_);
    std::remove((dir_ + "/line.trc").c_str());
    rmdir(dir_.c_str());
  }
  char Sent() {
    pollfd p = {master_, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 1000) == 1 && read(master_, &c, 1) == 1) return c;
    return 0;
  }
  void Answer(const std::string& s) { ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  static std::string ReadAll(TerminalBackend& be, int ms) {
    std::string out;
    int64_t deadline = be.MonotonicMs() + ms;
    while (be.SerialWait(0, deadline)) {
      uint8_t buf[64];
      out.append(reinterpret_cast<char*>(buf), be.SerialRead(0, buf, sizeof buf));
    }
    return out;
  }
  int master_ = -1, slave_ = -1;
  std::string path_, dir_;
};

TEST_F(AdapterPty, TheAdaptersCopyIsDroppedAndDoesNotEndTheEchoWait) {
  {
    TerminalBackend be(path_, "");
    be.SetLocalEcho(true);
    std::string error;
    ASSERT_TRUE(be.StartTrace(dir_ + "/line.trc", error)) << error;
    platform::SerialLine line;
    line.baud = 9600;
    platform::LineFailure failure;
    ASSERT_TRUE(be.SerialOpen(0, line, failure)) << failure;

    be.SerialWrite(0, 'P');
    ASSERT_EQ(Sent(), 'P');
    Answer("P");  // the adapter heard itself
    int64_t start = be.MonotonicMs();
    EXPECT_FALSE(be.SerialWait(0, start + 100)) << "our own byte is no echo";
    EXPECT_GE(be.MonotonicMs() - start, 90);
    Answer("P");  // the drive's echo
    EXPECT_EQ(ReadAll(be, 100), "P");

    // Copy and echo in one read, then the reply: only the echo and the reply come through.
    be.SerialWrite(0, '\r');
    ASSERT_EQ(Sent(), '\r');
    Answer("\r\r\nok0\n\r");
    EXPECT_EQ(ReadAll(be, 100), "\r\nok0\n\r");
    be.SerialClose(0);
    be.SerialWrite(0, 'x');  // closed: goes nowhere, is not traced
  }  // the backend's end writes out what the trace still held

  // The trace shows the line as it was, the adapter's copies included.
  std::ifstream in(dir_ + "/line.trc");
  std::stringstream text;
  text << in.rdbuf();
  std::string trace = text.str();
  // One transaction (the CR ends it): what was sent, and all that came back.
  EXPECT_NE(trace.find(" COM1 > P<0D>\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" COM1 < PP<0D><0D><0A>ok0<0A><0D>\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find(" > x"), std::string::npos) << trace;
}

// Bytes that come during a pause are traced at their arrival, not when the tool reads them:
// the scan's probe and its echo stay one transaction.
TEST_F(AdapterPty, TraceTimesAreArrivalTimes) {
  // The answer comes at the start of the pause and is read after it: traced at its arrival, it
  // is less than the pause after the probe, however late a busy machine wakes the wait.
  constexpr int kPauseMs = 1000;
  {
    TerminalBackend be(path_, "");
    std::string error;
    ASSERT_TRUE(be.StartTrace(dir_ + "/line.trc", error)) << error;
    platform::SerialLine line;
    platform::LineFailure failure;
    ASSERT_TRUE(be.SerialOpen(0, line, failure)) << failure;
    be.SerialWrite(0, '#');
    ASSERT_EQ(Sent(), '#');
    Answer("#");
    be.Pause(kPauseMs);
    uint8_t b[4];
    ASSERT_EQ(be.SerialRead(0, b, sizeof b), 1u) << "still there for the tool";
    EXPECT_EQ(b[0], '#');
  }
  std::ifstream in(dir_ + "/line.trc");
  std::string heading1, heading2, sent, received;
  std::getline(in, heading1);
  std::getline(in, heading2);
  std::getline(in, sent);
  std::getline(in, received);
  ASSERT_EQ(sent.substr(12), " COM1 > #");
  ASSERT_EQ(received.substr(12), " COM1 < #");
  auto ms = [](const std::string& l) {
    return ((std::stoi(l.substr(0, 2)) * 60 + std::stoi(l.substr(3, 2))) * 60 + std::stoi(l.substr(6, 2))) * 1000 +
           std::stoi(l.substr(9, 3));
  };
  int gap = (ms(received) - ms(sent) + 86400000) % 86400000;
  EXPECT_LT(gap, kPauseMs) << sent << "\n" << received;
}

TEST_F(AdapterPty, WithoutTheOptionEveryByteComesThrough) {
  TerminalBackend be(path_, "");
  platform::LineFailure failure;
  platform::SerialLine line;
  ASSERT_TRUE(be.SerialOpen(0, line, failure)) << failure;
  be.SerialWrite(0, 'P');
  ASSERT_EQ(Sent(), 'P');
  Answer("PP");
  EXPECT_EQ(ReadAll(be, 100), "PP");
}

}  // namespace
