// The simulated line as a device inside the process, waited on as the backends wait on it (these
// tests take real time; they run on Linux and under Wine).
#include "sim/inprocess_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>


#include "platform/term_clock.h"
#include "platform/wait_set.h"
#include "sim/line.h"
#include "sim/timing.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t UsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
}

// Waits up to ms for the device's signal, in a wait set as the backends' waits do.
bool WaitSignal(const platform::LineDevice& d, int ms) {
  platform::WaitSet set;
  const platform::WaitSet::Entry entry = d.AddTo(set);
  return entry != platform::WaitSet::kNone && set.Wait(platform::MonotonicNowMs() + ms) && set.Fired(entry);
}

bool HasInputToWaitOn(const platform::LineDevice& d) {
  platform::WaitSet set;
  return d.AddTo(set) != platform::WaitSet::kNone;
}

struct Arrival {
  uint8_t byte;
  int64_t atUs;  // when the reader had it, from the test's t0
};

// Reads until count bytes are in or ms pass, waiting on the signal between reads; each byte
// with the time it was read.
std::vector<Arrival> ReadTimed(platform::LineDevice& d, size_t count, int ms, Clock::time_point t0) {
  std::vector<Arrival> got;
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // One look at least, also with no time to wait.
  for (bool first = true; got.size() < count && (first || Clock::now() < deadline); first = false) {
    if (!d.Buffered()) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      WaitSignal(d, left > 0 ? left : 0);
    }
    uint8_t buf[64];
    size_t n = d.Read(buf, std::min(sizeof buf, count - got.size()));
    int64_t at = UsSince(t0);
    for (size_t i = 0; i < n; ++i) got.push_back({buf[i], at});
  }
  return got;
}

std::string Text(const std::vector<Arrival>& bytes) {
  std::string s;
  for (const Arrival& a : bytes) s += static_cast<char>(a.byte);
  return s;
}

std::string Read(platform::LineDevice& d, size_t count, int ms) { return Text(ReadTimed(d, count, ms, Clock::now())); }

void Send(platform::LineDevice& d, const std::string& text) {
  for (char c : text) d.Write(static_cast<uint8_t>(c));
}

platform::SerialLine At(unsigned baud) {
  platform::SerialLine line;
  line.baud = baud;
  return line;
}

void Open(sim::InProcessLine& device, unsigned baud) {
  platform::LineFailure failure;
  ASSERT_TRUE(device.Open(At(baud), failure)) << failure;
}

// The query goes out at once, byte after byte, as fast as the tool can hand them over; what
// comes back is the drive's echo and answer, and no byte of it can be there before as many
// character times have passed: each of the tool's bytes crosses the wire first, each byte back
// takes one more.
TEST(InProcessLine, DriveAnswersPacedAtTheLineRate) {
  for (unsigned baud : {1200u, 9600u, 38400u}) {
    SCOPED_TRACE("at " + std::to_string(baud) + " baud");
    sim::Line line;
    line.AddDrive(1, baud);
    sim::InProcessLine device(line);
    Open(device, baud);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.Applied().baud, baud);
    EXPECT_FALSE(device.Lost());
    const std::string query = "#P41?\r";
    const std::string expected = query + "\nP41=1000.0000\n\r";
    auto t0 = Clock::now();
    Send(device, query);
    std::vector<Arrival> got = ReadTimed(device, expected.size(), 10000, t0);
    EXPECT_EQ(Text(got), expected);
    const int64_t charUs = sim::CharTimeUs(baud);
    for (size_t i = 0; i < got.size(); ++i) {
      // The first echo is back after two character times: out and back.
      int64_t earliest = static_cast<int64_t>(i + 2) * charUs;
      if (i >= query.size()) earliest += sim::kReplyLatencyUs;
      EXPECT_GE(got[i].atUs + 10, earliest) << "byte " << i << " of the exchange";
    }
    device.WithLine([&](sim::Line& l) { EXPECT_EQ(l.Received(), query); });
  }
}

// A drive hears only bytes at its own rate: at another one nothing comes back, although the
// bytes reached the line; the rate set right, the same device answers.
TEST(InProcessLine, WrongRateGetsNoAnswer) {
  for (unsigned wrong : {4800u, 19200u}) {
    SCOPED_TRACE("tool at " + std::to_string(wrong) + " baud");
    sim::Line line;
    line.AddDrive(1, 9600);
    sim::InProcessLine device(line);
    Open(device, wrong);
    Send(device, "#1\r");
    // Until the line has heard the three bytes, then a fifth of a second: an echo and the
    // answer would take about 10 ms.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    bool heard = false;
    while (!heard && Clock::now() < deadline) {
      device.WithLine([&](sim::Line& l) { heard = l.Received() == "#1\r"; });
      if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(heard);
    EXPECT_EQ(Read(device, 1, 200), "");
    device.Configure(At(9600));
    EXPECT_EQ(device.Applied().baud, 9600u);
    Send(device, "#1\r");
    EXPECT_EQ(Read(device, 9, 5000), "#1\r\nok0\n\r");
  }
}

// A message put in from another thread goes out without any traffic from the tool: the change
// wakes the serving thread.
TEST(InProcessLine, MessageFromAnotherThreadGoesOutUnasked) {
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::InProcessLine device(line);
  Open(device, 9600);
  device.WithLine([](sim::Line& l) { l.FindDrive(1)->SendMessage("Halt"); });
  EXPECT_EQ(Read(device, 6, 5000), "\rHalt\n");
}

// With nothing due the serving thread sleeps: it wakes for what the tool writes and for the
// bytes it hands back, not in between; bytes the tool leaves unread do not keep it awake, and
// the signal does not end waits again and again for them.
TEST(InProcessLine, IdleThreadSleeps) {
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::InProcessLine device(line);
  Open(device, 9600);
  Send(device, "#1\r");
  ASSERT_EQ(Read(device, 9, 5000), "#1\r\nok0\n\r");
  uint64_t afterExchange = device.Wakeups();
  EXPECT_GT(afterExchange, 0u);
  EXPECT_FALSE(WaitSignal(device, 300));
  EXPECT_LE(device.Wakeups(), afterExchange + 1);

  // An echo left unread.
  Send(device, "#");
  ASSERT_TRUE(WaitSignal(device, 5000));
  uint64_t afterEcho = device.Wakeups();
  EXPECT_TRUE(device.Buffered());
#ifdef _WIN32
  // The console's waits took the signal: a pause that is not for this port sleeps to its end.
  EXPECT_FALSE(WaitSignal(device, 300));
#else
  // A descriptor that stays readable while the bytes wait, as a tty's does.
  EXPECT_TRUE(WaitSignal(device, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
#endif
  EXPECT_TRUE(device.Buffered());
  EXPECT_LE(device.Wakeups(), afterEcho + 1);
  EXPECT_EQ(Read(device, 1, 0), "#");
  EXPECT_FALSE(device.Buffered());
  EXPECT_FALSE(WaitSignal(device, 0));
}

// Close ends the thread at once, whatever is under way, and drops what was not read; the device
// opens again clean. The destructor of an open device does the same.
TEST(InProcessLine, CloseAndDestructionEndTheThread) {
  struct Case {
    const char* name;
    const char* sent;    // by the tool before the close
    bool message;        // a message of the drive is under way
    bool readFirstByte;  // the first byte back has come before the close
  };
  const Case cases[] = {
      {"answer on its way", "#P41?\r", false, false},
      {"answer half read", "#P41?\r", false, true},
      {"message under way", "", true, false},
      {"nothing under way", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Line line;
    line.AddDrive(1, 1200);  // slow: the answer takes about 200 ms
    auto device = std::make_unique<sim::InProcessLine>(line);
    Open(*device, 1200);
    Send(*device, c.sent);
    if (c.message) device->WithLine([](sim::Line& l) { l.FindDrive(1)->SendMessage("Halt"); });
    if (c.readFirstByte) {
      ASSERT_EQ(Read(*device, 1, 5000), "#");
    }
    auto t0 = Clock::now();
    device->Close();
    EXPECT_LT(UsSince(t0), 1000000);
    EXPECT_FALSE(device->IsOpen());
    EXPECT_FALSE(device->Buffered());
    EXPECT_FALSE(HasInputToWaitOn(*device));
    uint8_t b;
    EXPECT_EQ(device->Read(&b, 1), 0u);
    device->Write('#');  // nowhere: the line does not hear it
    device->WithLine([&](sim::Line& l) { EXPECT_EQ(l.Received(), c.sent); });

    // Open again: none of the bytes that were on their way comes; the drive answers. (A
    // message that the drive had not begun yet is still the drive's to send.)
    Open(*device, 1200);
    Send(*device, "#1\r");
    std::string got;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (got.find("ok0\n\r") == std::string::npos && Clock::now() < deadline) got += Read(*device, 1, 1000);
    EXPECT_NE(got.find("#1\r\nok0\n\r"), std::string::npos) << got;
    EXPECT_EQ(got.find("P41"), std::string::npos) << got;
    EXPECT_EQ(got.find("ok0\n\r"), got.size() - 5) << got;

    // Destroyed while open, with an answer on its way.
    Send(*device, "#P41?\r");
    ASSERT_EQ(Read(*device, 2, 5000), "#P");
    t0 = Clock::now();
    device.reset();
    EXPECT_LT(UsSince(t0), 1000000);
  }
}

}  // namespace
