// What a system tells about a tty beyond termios. Each system answers in a folder of its own
// (linux/tty_system.cpp); generic/ answers for a POSIX system without one, saying "not known".
#pragma once
#include <sys/types.h>

namespace platform {

// Whether some process has the tty as its controlling terminal (a shell's window, a getty);
// false where the system does not tell.
bool IsControllingTerminal(int fd);
// Whether a device number is that of /dev/tty, the controlling terminal of whoever opens it.
bool IsCurrentTtyDevice(dev_t rdev);
// Asks the driver to hand received bytes on at once (ASYNC_LOW_LATENCY) instead of after its
// buffering delay. True when the driver took it; false, and nothing changed, where the driver
// has no such setting (pseudo-terminals, many USB drivers) or the system none at all.
bool RequestLowLatency(int fd);

}  // namespace platform
