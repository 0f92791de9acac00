/*
 * Makes a flag visible to a WaitSet as a readable pipe: Set writes a byte, Clear drains it.
 * Without a pipe, Ok is false and Set does nothing.
 */
#include "platform/ready_signal.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

ReadySignal::ReadySignal() {
  int fds[2];
  if (pipe(fds) != 0) return;
  for (int fd : fds) {
    // Non-blocking, so the read loop in Clear ends on the empty pipe instead of hanging.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  fds_[0] = fds[0];
  fds_[1] = fds[1];
}

ReadySignal::~ReadySignal() {
  for (int fd : fds_)
    if (fd >= 0) close(fd);
}

bool ReadySignal::Ok() const { return fds_[0] >= 0; }

// The pipe holds one byte exactly while set.
void ReadySignal::Set() {
  if (set_ || fds_[1] < 0) return;
  char c = 1;
  set_ = write(fds_[1], &c, 1) == 1;
}

void ReadySignal::Clear() {
  if (!set_) return;
  char drain[8];
  while (read(fds_[0], drain, sizeof drain) > 0) {
  }
  set_ = false;
}

WaitSet::Entry ReadySignal::AddTo(WaitSet& set) const { return set.AddFd(fds_[0]); }

}  // namespace platform
