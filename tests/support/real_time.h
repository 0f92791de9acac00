// Limits for the tests that take real time on devices, sockets and terminals. CI may run them on
// two busy cores, so a bound is either far from anything a loaded machine does, or the event
// itself.
#pragma once

namespace testing_support {

// The deadline of a wait that an event should end: it ends long before when the event comes; a
// wait that misses the event runs to this deadline, and the test shows the fault.
inline constexpr int kFarDeadlineMs = 30000;

// How much later than its deadline a wait may come back: far above a scheduling delay on a
// loaded machine, far below the faults it catches (a deadline read in seconds, or none at all).
inline constexpr int kLateMs = 2000;

}  // namespace testing_support
