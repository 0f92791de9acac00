// The line port over a device whose input the system's waits see through a signal of its own (as
// the simulated line's): the local-echo filter, the trace, the bounded queue and which bytes end
// a wait.
#include "platform/line_port.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/ready_signal.h"
#include "platform/term_clock.h"
#include "platform/wait_set.h"

namespace {

using platform::LinePort;

// A device in memory. Received bytes are either still with the system (a wait on the device's
// input would see them) or already taken from it (Buffered).
class MemoryDevice : public platform::LineDevice {
 public:
  struct State {
    bool open = false, lost = false, lostReport = false;
    bool taken = false;  // the received bytes are taken from the system: Buffered
    std::string sent;
    std::deque<uint8_t> inbox;
    platform::ReadySignal* signal = nullptr;  // the device's input, set by Arrive
    void Arrive(const std::string& bytes) {
      inbox.insert(inbox.end(), bytes.begin(), bytes.end());
      if (signal) signal->Set();
    }
  };
  explicit MemoryDevice(State& s) : s_(s) { s_.signal = &signal_; }

  bool Open(const platform::SerialLine& line, platform::LineFailure&) override {
    applied_ = line;
    s_.open = true;
    return true;
  }
  void Close() override { s_.open = false; }
  bool IsOpen() const override { return s_.open; }
  void Configure(const platform::SerialLine& line) override { applied_ = line; }
  void Write(uint8_t byte) override {
    if (!s_.lost) s_.sent.push_back(static_cast<char>(byte));
  }
  size_t Read(uint8_t* buf, size_t max) override {
    size_t n = 0;
    for (; n < max && !s_.lost && !s_.inbox.empty(); ++n) {
      buf[n] = s_.inbox.front();
      s_.inbox.pop_front();
    }
    return n;
  }
  bool Buffered() const override { return s_.taken && !s_.inbox.empty(); }
  platform::WaitSet::Entry AddTo(platform::WaitSet& set) const override {
    return s_.open && !s_.lost ? signal_.AddTo(set) : platform::WaitSet::kNone;
  }
  bool TakeEvents(unsigned) override { return !s_.lost && !s_.inbox.empty(); }
  bool Lost() const override { return s_.open && s_.lost; }
  bool TakeLostReport() override {
    bool r = s_.lostReport;
    s_.lostReport = false;
    return r;
  }
  const platform::SerialLine& Applied() const override { return applied_; }

 private:
  State& s_;
  platform::SerialLine applied_;
  platform::ReadySignal signal_;
};

class LinePortTest : public testing::Test {
 protected:
  void SetUp() override {
    dev_ = MemoryDevice::State{};
    port_.UseDevice(0, "COM5", std::make_unique<MemoryDevice>(dev_));
    platform::LineFailure failure;
    ASSERT_TRUE(port_.Open(platform::SerialLine{}, failure)) << failure;
  }
  void Trace() {
    trace_.OpenInto(&traced_);
    port_.SetTrace(&trace_);
  }
  void Send(const std::string& bytes) {
    for (char c : bytes) port_.Write(static_cast<uint8_t>(c));
  }
  // What the tool reads now, all of it.
  std::string ReadAll() {
    std::string out;
    uint8_t buf[256];
    while (size_t n = port_.Read(buf, sizeof buf)) out.append(reinterpret_cast<char*>(buf), n);
    return out;
  }
  MemoryDevice::State dev_;
  LinePort port_;
  platform::LineTrace trace_;
  std::string traced_;
};

// The port puts its device's input into the wait, and a wait on it ends when bytes arrive; a
// lost or closed device has nothing to wait on.
TEST_F(LinePortTest, WaitsOnTheDevicesInput) {
  dev_.Arrive("#");
  platform::WaitSet set;
  const platform::WaitSet::Entry entry = port_.AddTo(set);
  ASSERT_NE(entry, platform::WaitSet::kNone);
  ASSERT_TRUE(set.Wait(platform::MonotonicNowMs() + 5000));
  EXPECT_TRUE(set.Fired(entry));
  EXPECT_TRUE(port_.TakeEvents(set.Events(entry)));
  for (bool lost : {true, false}) {
    dev_.lost = lost;
    if (!lost) port_.Close();
    platform::WaitSet none;
    EXPECT_EQ(port_.AddTo(none), platform::WaitSet::kNone) << "lost " << lost;
    EXPECT_EQ(none.Size(), 0) << "lost " << lost;
  }
}

// A byte sent on a device that is there is traced and its adapter copy expected, though the
// device has no descriptor; one sent while the device is lost went nowhere: neither.
TEST_F(LinePortTest, SentBytesAreTracedAndTheirCopiesDroppedUnlessTheDeviceIsLost) {
  const struct {
    bool lost;
    const char* trace;  // the sent line, "" when none
    const char* read;   // what the tool reads of "PP" received
  } cases[] = {
      {false, "COM1 > P", "P"},
      {true, "", "PP"},
  };
  for (const auto& c : cases) {
    SetUp();
    traced_.clear();
    Trace();
    port_.SetLocalEcho(true);
    dev_.lost = c.lost;
    Send("P");
    dev_.lost = false;
    dev_.Arrive("PP");
    EXPECT_TRUE(port_.TakeEvents(platform::WaitSet::kInput)) << "lost " << c.lost;
    EXPECT_EQ(ReadAll(), c.read) << "lost " << c.lost;
    trace_.Flush();
    EXPECT_EQ(traced_.find("COM1 > P") != std::string::npos, *c.trace != '\0') << "lost " << c.lost << ": " << traced_;
    // What came back is traced as it was on the line, the copy included.
    EXPECT_NE(traced_.find("COM1 < PP\n"), std::string::npos) << "lost " << c.lost << ": " << traced_;
  }
}

// Only bytes the transaction will see end a wait: the adapter's copy alone does not, whether
// the wait handle reported it or the device had already taken it from the system.
TEST_F(LinePortTest, TheAdaptersCopyAloneEndsNoWait) {
  for (bool taken : {false, true}) {
    SetUp();
    port_.SetLocalEcho(true);
    dev_.taken = taken;
    Send("#");
    dev_.Arrive("#");  // the copy
    EXPECT_FALSE(taken ? port_.Ready() : port_.TakeEvents(platform::WaitSet::kInput)) << "taken " << taken;
    EXPECT_EQ(ReadAll(), "") << "taken " << taken;
    dev_.Arrive("#");  // the drive's echo
    EXPECT_TRUE(taken ? port_.Ready() : port_.TakeEvents(platform::WaitSet::kInput)) << "taken " << taken;
    EXPECT_EQ(ReadAll(), "#") << "taken " << taken;
  }
}

// A flood is taken into the port as far as its queue reaches, the rest stays in the device;
// the tool reads it all, in order.
TEST_F(LinePortTest, TheQueueIsBoundedAndNothingIsLost) {
  std::string flood;
  for (size_t i = 0; i < LinePort::kPendingLimit + 1000; ++i) flood.push_back(static_cast<char>('A' + i % 26));
  dev_.Arrive(flood);
  EXPECT_TRUE(port_.TakeEvents(platform::WaitSet::kInput));
  EXPECT_TRUE(port_.Full());
  EXPECT_EQ(dev_.inbox.size(), 1000u) << "left in the device";
  EXPECT_TRUE(port_.TakeEvents(platform::WaitSet::kInput)) << "a full port takes no more";
  EXPECT_EQ(dev_.inbox.size(), 1000u);
  EXPECT_EQ(ReadAll(), flood);
  EXPECT_FALSE(port_.Full());
}

TEST_F(LinePortTest, ClosingOrReopeningDropsWhatWaited) {
  for (bool reopen : {false, true}) {
    SetUp();
    dev_.Arrive("stale");
    ASSERT_TRUE(port_.TakeEvents(platform::WaitSet::kInput));
    platform::LineFailure failure;
    if (reopen) ASSERT_TRUE(port_.Open(platform::SerialLine{}, failure));
    else port_.Close();
    EXPECT_FALSE(port_.Ready()) << "reopen " << reopen;
  }
}

}  // namespace
