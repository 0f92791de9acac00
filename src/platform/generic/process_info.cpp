// A POSIX system without a folder of its own: when a process started, whether it has ended
// unreaped and where the running program's file is are not known.
#include "platform/posix/process_info.h"

#include <cerrno>

namespace platform {

double ProcessStartTime(pid_t) { return -1; }

bool ProcessEnded(pid_t) { return false; }

std::string ExecutablePath() {
  errno = ENOSYS;
  return {};
}

}  // namespace platform
