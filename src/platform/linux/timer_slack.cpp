/*
 * Sets the calling thread's timer slack to one nanosecond; zero would restore the default.
 */
#include "platform/posix/timer_slack.h"

#include <sys/prctl.h>

namespace platform {

void RequestExactWakeups() { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); }

}  // namespace platform
