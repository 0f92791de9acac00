/*
 * Makes pipes and sockets that already carry their descriptor flags, and wraps a few calls that
 * not every system has. Where the build found the combined call, the flags are set in the same
 * step; otherwise SetFlags adds them afterwards, and a descriptor it fails on is closed with errno
 * kept for the caller. The functions share no state.
 */
#include "platform/posix/sys_calls.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "vexa_posix_features.h"

namespace platform::sys {
namespace {

// Sets close-on-exec and, when asked, non-blocking on a descriptor just made. False with errno.
[[maybe_unused]] bool SetFlags(int fd, bool nonBlocking) {
  const int fdFlags = fcntl(fd, F_GETFD);
  // The old flags are read first so that setting one bit keeps the others.
  if (fdFlags < 0 || fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != 0) return false;
  if (!nonBlocking) return true;
  const int flFlags = fcntl(fd, F_GETFL);
  return flFlags >= 0 && fcntl(fd, F_SETFL, flFlags | O_NONBLOCK) == 0;
}

// Closes fd keeping the errno of the failure that made it unusable.
[[maybe_unused]] void CloseKeepingErrno(int fd) {
  const int err = errno;
  close(fd);
  errno = err;
}

}  // namespace

int Pipe(int fds[2], bool nonBlocking) {
#if VEXA_HAVE_PIPE2
  return pipe2(fds, O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0));
#else
  // Filled locally, so fds stays untouched when a later step fails.
  int made[2];
  if (pipe(made) != 0) return -1;
  if (!SetFlags(made[0], nonBlocking) || !SetFlags(made[1], nonBlocking)) {
    CloseKeepingErrno(made[0]);
    CloseKeepingErrno(made[1]);
    return -1;
  }
  fds[0] = made[0];
  fds[1] = made[1];
  return 0;
#endif
}

int StreamSocket(int family) {
#if VEXA_HAVE_SOCK_CLOEXEC
  return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
  const int fd = socket(family, SOCK_STREAM, 0);
  if (fd >= 0 && !SetFlags(fd, true)) {
    CloseKeepingErrno(fd);
    return -1;
  }
  return fd;
#endif
}

int Accept(int listenFd) {
#if VEXA_HAVE_ACCEPT4
  return accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
#else
  const int fd = accept(listenFd, nullptr, nullptr);
  if (fd >= 0 && !SetFlags(fd, true)) {
    CloseKeepingErrno(fd);
    return -1;
  }
  return fd;
#endif
}

int Poll(pollfd* fds, nfds_t n, const timespec& timeout) {
#if VEXA_HAVE_PPOLL
  return ppoll(fds, n, &timeout, nullptr);
#else
  // Rounded up, so 1 ns becomes 1 ms and 1500000 ns becomes 2 ms; rounding down would turn a short
  // wait into a busy loop of zero timeouts.
  const long long ms = static_cast<long long>(timeout.tv_sec) * 1000 + (timeout.tv_nsec + 999999) / 1000000;
  return poll(fds, n, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
#endif
}

int ReserveBlocks(int fd, off_t size) {
#if VEXA_HAVE_FALLOCATE
  // Turns the -1 and errno convention into a returned error number.
  return fallocate(fd, 0, 0, size) == 0 ? 0 : errno;
#else
  (void)fd;
  (void)size;
  return EOPNOTSUPP;
#endif
}

void QuickAck(int fd) {
#if VEXA_HAVE_TCP_QUICKACK
  int on = 1;
  // The result is ignored: on failure acknowledgements merely keep their usual timing.
  setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
  (void)fd;
#endif
}

}  // namespace platform::sys
