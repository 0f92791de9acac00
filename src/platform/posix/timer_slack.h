// How late the system may wake a thread from a timed wait. Each system answers in a folder of
// its own (linux/timer_slack.cpp); generic/ for a POSIX system without one.
#pragma once

namespace platform {

// Asks for the calling thread's timed waits to end on time, not up to the system's default slack
// later (Linux: 50 us); nothing where the system has no such setting.
void RequestExactWakeups();

}  // namespace platform
