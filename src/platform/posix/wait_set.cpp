// The wait set on poll.
#include "platform/wait_set.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <poll.h>

#include "platform/term_clock.h"

namespace platform {

WaitSet::Entry WaitSet::AddFd(int fd) { return fd < 0 ? kNone : Add(fd); }

bool WaitSet::Wait(int64_t deadlineMs) {
  struct pollfd p[kCapacity];
  for (int i = 0; i < count_; ++i) {
    p[i] = {static_cast<int>(inputs_[i]), POLLIN, 0};
    events_[i] = 0;
  }
  const int timeout = deadlineMs == kNoDeadline ? -1 : MsLeft(deadlineMs);
  const int r = poll(p, static_cast<nfds_t>(count_), timeout);
  if (r < 0) {
    if (errno == EINTR) return false;
    throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
  }
  // poll reports no more than POLLIN was asked for, and the three it always may.
  for (int i = 0; i < count_; ++i) {
    const short seen = p[i].revents;
    events_[i] = ((seen & POLLIN) ? kInput : 0) | ((seen & (POLLHUP | POLLERR | POLLNVAL)) ? kHangUp : 0);
  }
  return r > 0;
}

}  // namespace platform
