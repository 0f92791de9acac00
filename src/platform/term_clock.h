// The real clock: monotonic milliseconds for deadlines, local time of day.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds on CLOCK_MONOTONIC (never jumps with the wall clock).
int64_t MonotonicNowMs();
// Milliseconds since local midnight, with the milliseconds of the current second.
int64_t LocalTimeOfDayMs();
// What is left of a monotonic deadline as a wait's time-out: 0 once it has passed (a wait
// with 0 still looks once), never more than an int holds.
int MsLeft(int64_t deadlineMs);
// For an attempt that may be made at most once every everyMs (a lost device looked for again):
// true, and now noted in lastMs, when that much has passed since the last one.
bool AttemptDue(int64_t& lastMs, int64_t everyMs);

}  // namespace platform
