// System calls that some systems offer in one atomic or finer-grained step and others only in
// two or not at all. Each has its fallback on the plain POSIX calls; which form is built is
// found when the build is configured (cmake/posix_features.cmake).
#pragma once
#include <poll.h>
#include <sys/types.h>
#include <time.h>

namespace platform::sys {

// A pipe whose ends are closed on exec, and non-blocking when nonBlocking. 0, or -1 with errno.
int Pipe(int fds[2], bool nonBlocking);
// A stream socket of family, non-blocking and closed on exec; -1 with errno.
int StreamSocket(int family);
// The next connection waiting on a listening socket, non-blocking and closed on exec; -1 with
// errno when none waits.
int Accept(int listenFd);
// poll with a timeout finer than milliseconds, where the system takes one; elsewhere the
// timeout is rounded up to whole milliseconds (never shorter than asked).
int Poll(pollfd* fds, nfds_t n, const timespec& timeout);
// Reserves the blocks of a file's first size bytes (growing it to size). 0, or the error
// number; EOPNOTSUPP where the system or the file system reserves nothing ahead.
int ReserveBlocks(int fd, off_t size);
// Asks for the next TCP acknowledgement to go out at once (Linux's quick-ACK mode); nothing
// where the system has no such mode.
void QuickAck(int fd);

}  // namespace platform::sys
