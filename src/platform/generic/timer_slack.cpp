// A POSIX system without a folder of its own: the wake-up slack is the system's.
#include "platform/posix/timer_slack.h"

namespace platform {

void RequestExactWakeups() {}

}  // namespace platform
