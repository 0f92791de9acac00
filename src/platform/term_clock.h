// The real clock: monotonic milliseconds for deadlines, local time of day.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds on CLOCK_MONOTONIC (never jumps with the wall clock).
int64_t MonotonicNowMs();
// Milliseconds since local midnight, with the milliseconds of the current second.
int64_t LocalTimeOfDayMs();

}  // namespace platform
