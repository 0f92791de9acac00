// The real clock.
#include "platform/term_clock.h"

#include <ctime>

namespace platform {

int64_t MonotonicNowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Fractions are cut off: 2 s and 1999999 ns give 2001.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t LocalTimeOfDayMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  struct tm local {};
  localtime_r(&secs, &local);
  // Local 01:02:03 plus 45 ms gives 3723045; the value starts again from 0 at midnight.
  return (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
         ts.tv_nsec / 1000000;
}

}  // namespace platform
