// The wait set with the inputs the simulated line gives it (a ReadySignal: a pipe on POSIX, an
// event on Windows), on every system: what is set fires, what is not never does, and a deadline
// with nothing set ends the wait empty. Real time, but only as lower bounds and a far limit.
#include "platform/wait_set.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <thread>

#include "platform/ready_signal.h"
#include "platform/term_clock.h"

namespace {

using platform::MonotonicNowMs;
using platform::ReadySignal;
using platform::WaitSet;

// Far enough that no busy machine reaches it while the test works; only a fault waits it out.
constexpr int64_t kFarMs = 10000;

std::string Names(const std::set<int>& s) {
  std::string out;
  for (int i : s) out += std::to_string(i) + " ";
  return out;
}

// Three signals in one set, some of them set: the waits report exactly those (a handle set one
// per wait, a descriptor set all at once), each until it is cleared; then none is left and the
// wait runs to its deadline.
TEST(WaitSet, ReportsTheInputsThatAreSetAndNoOthers) {
  const std::set<int> cases[] = {{}, {1}, {0, 2}, {2, 1, 0}};
  for (const std::set<int>& set : cases) {
    SCOPED_TRACE("set: " + Names(set));
    std::array<ReadySignal, 3> signals;
    for (int i : set) signals[static_cast<size_t>(i)].Set();
    std::set<int> seen;
    const int64_t far = MonotonicNowMs() + kFarMs;
    for (size_t pass = 0; pass <= set.size() && seen.size() < set.size(); ++pass) {
      WaitSet waits;
      std::array<WaitSet::Entry, 3> entries;
      for (size_t i = 0; i < signals.size(); ++i) entries[i] = signals[i].AddTo(waits);
      ASSERT_EQ(waits.Size(), 3);
      ASSERT_TRUE(waits.Wait(far));
      for (size_t i = 0; i < entries.size(); ++i) {
        if (!waits.Fired(entries[i])) continue;
        EXPECT_EQ(waits.Events(entries[i]), WaitSet::kInput) << "input " << i;
        EXPECT_TRUE(set.count(static_cast<int>(i))) << "input " << i << " fired without being set";
        seen.insert(static_cast<int>(i));
        signals[i].Clear();
      }
    }
    EXPECT_EQ(seen, set);

    WaitSet waits;
    for (ReadySignal& s : signals) s.AddTo(waits);
    const int64_t start = MonotonicNowMs();
    EXPECT_FALSE(waits.Wait(start + 50)) << "nothing is set any more";
    for (WaitSet::Entry e = 0; e < waits.Size(); ++e) EXPECT_FALSE(waits.Fired(e));
    // The wait sleeps to its deadline (a system's timer may end it a tick early; the backends'
    // loops look at the clock).
    EXPECT_GE(MonotonicNowMs() - start, 45);
  }
}

// The simulated line's thread sets its signal while the tool waits: the wait ends then, not at
// its deadline.
TEST(WaitSet, ASignalFromAnotherThreadEndsTheWait) {
  ReadySignal quiet, woken;
  WaitSet waits;
  const WaitSet::Entry q = quiet.AddTo(waits);
  const WaitSet::Entry w = woken.AddTo(waits);
  const int64_t start = MonotonicNowMs();
  std::thread setter([&] { woken.Set(); });
  bool fired = false;
  // A wait may end early with nothing (a signal): as the backends do, wait on to the deadline.
  while (!fired && MonotonicNowMs() < start + kFarMs) fired = waits.Wait(start + kFarMs);
  setter.join();
  EXPECT_TRUE(fired);
  EXPECT_TRUE(waits.Fired(w));
  EXPECT_FALSE(waits.Fired(q));
  EXPECT_LT(MonotonicNowMs() - start, kFarMs);
}

}  // namespace
