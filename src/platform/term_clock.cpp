// The real clock.
#include "platform/term_clock.h"

#include <climits>
#include <ctime>

namespace platform {

// Turns the system clocks into milliseconds. Deadlines (MsLeft) and retry spacing (AttemptDue)
// rest on the monotonic clock, and only the time of day follows the wall clock.
int64_t MonotonicNowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t LocalTimeOfDayMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  struct tm local {};
  localtime_r(&secs, &local);
  return (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
         ts.tv_nsec / 1000000;
}

int MsLeft(int64_t deadlineMs) {
  int64_t left = deadlineMs - MonotonicNowMs();
  if (left <= 0) return 0;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

bool AttemptDue(int64_t& lastMs, int64_t everyMs) {
  const int64_t now = MonotonicNowMs();
  // A refused attempt leaves lastMs alone, so asking often does not push the next one back.
  if (now - lastMs < everyMs) return false;
  lastMs = now;
  return true;
}

}  // namespace platform
