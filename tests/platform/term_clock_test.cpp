// The real clock.
#include "platform/term_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

namespace {

TEST(TermClock, TimeOfDayIsLocalTimeWithMilliseconds) {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  int64_t expected = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000LL;
  int64_t got = platform::LocalTimeOfDayMs();
  ASSERT_GE(got, 0);
  ASSERT_LT(got, 86400 * 1000LL + 1000);
  int64_t diff = got - expected;
  if (diff < -43200000) diff += 86400000;  // midnight passed between the two readings
  EXPECT_GE(diff, 0);
  EXPECT_LT(diff, 2000);
}

TEST(TermClock, MonotonicNeverGoesBack) {
  int64_t last = platform::MonotonicNowMs();
  for (int i = 0; i < 1000; ++i) {
    int64_t t = platform::MonotonicNowMs();
    ASSERT_GE(t, last);
    last = t;
  }
}

// A passed deadline gives 0 (the wait still looks once), never a negative time-out, which
// poll would take as "for ever"; a distant one is cut to what an int holds.
TEST(TermClock, MsLeftIsAPollTimeOut) {
  const int64_t now = platform::MonotonicNowMs();
  EXPECT_EQ(platform::MsLeft(now - 5000), 0);
  EXPECT_EQ(platform::MsLeft(INT64_MIN / 2), 0);
  EXPECT_EQ(platform::MsLeft(now + (int64_t{1} << 40)), INT_MAX);
  int left = platform::MsLeft(now + 60000);
  EXPECT_GT(left, 50000);
  EXPECT_LE(left, 60000);
}

}  // namespace
