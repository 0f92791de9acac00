// A POSIX system without a folder of its own: no other process's terminal is known, /dev/tty
// is found by its device number, and the driver's low-latency setting is not reached.
#include "platform/posix/tty_system.h"

#include <sys/stat.h>

namespace platform {

bool IsControllingTerminal(int) { return false; }

bool IsCurrentTtyDevice(dev_t rdev) {
  struct stat st {};
  return ::stat("/dev/tty", &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == rdev;
}

bool RequestLowLatency(int) { return false; }

}  // namespace platform
