// The wait set on handles: one entry per wait, the first signalled in the order of adding (the
// console's waits add the ending event first, so that it is never behind a busy port), an
// auto-reset event taken by the wait that reports it, and a set without handles as a pause.
#include "platform/wait_set.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <windows.h>

#include "platform/term_clock.h"

namespace {

using platform::MonotonicNowMs;
using platform::WaitSet;

constexpr int64_t kFarMs = 10000;

TEST(WindowsWaitSet, TheFirstSignalledFiresAndTheOthersAtTheNextWaits) {
  struct Case {
    std::vector<int> signalled;
    std::vector<int> order;  // the entries the waits report, one each
  };
  const Case cases[] = {
      {{2}, {2}},
      {{2, 1}, {1, 2}},
      {{0, 1, 2}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    std::array<HANDLE, 3> events{};
    for (HANDLE& e : events) e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    for (int i : c.signalled) SetEvent(events[static_cast<size_t>(i)]);
    std::vector<int> order;
    for (size_t pass = 0; pass < c.signalled.size() + 1; ++pass) {
      WaitSet set;
      for (HANDLE e : events) set.AddHandle(e);
      const int64_t deadline = MonotonicNowMs() + (pass < c.signalled.size() ? kFarMs : 30);
      if (!set.Wait(deadline)) break;
      int fired = 0;
      for (WaitSet::Entry e = 0; e < set.Size(); ++e) {
        if (!set.Fired(e)) continue;
        ++fired;
        EXPECT_EQ(set.Events(e), WaitSet::kInput);
        order.push_back(e);
      }
      EXPECT_EQ(fired, 1) << "one entry per wait";
    }
    EXPECT_EQ(order, c.order) << "then nothing: each auto-reset event was taken by its wait";
    for (HANDLE e : events) CloseHandle(e);
  }
}

TEST(WindowsWaitSet, NullIsNotAddedAndAnEmptySetPausesToItsDeadline) {
  WaitSet set;
  EXPECT_EQ(set.AddHandle(nullptr), WaitSet::kNone);
  EXPECT_EQ(set.Size(), 0);
  const int64_t start = MonotonicNowMs();
  EXPECT_FALSE(set.Wait(start + 50));
  EXPECT_GE(MonotonicNowMs() - start, 45);
}

}  // namespace
