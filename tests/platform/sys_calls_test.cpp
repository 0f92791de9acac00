// The calls that come in one step on some systems and in two on others (or rounded): whichever
// form the build took, the descriptors are closed on exec, non-blocking as asked, and a poll
// never ends before its timeout. Configured with -DVEXA_FORCE_PORTABLE=ON the fallbacks are
// the ones checked here.
#include "platform/posix/sys_calls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/posix/unique_fd.h"

namespace {

bool CloseOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }
bool NonBlocking(int fd) { return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0; }

TEST(SysCalls, PipeEndsAreClosedOnExecAndNonBlockingOnlyWhenAsked) {
  for (bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    int fds[2] = {-1, -1};
    ASSERT_EQ(platform::sys::Pipe(fds, nonBlocking), 0) << std::strerror(errno);
    platform::UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    for (int fd : fds) {
      EXPECT_TRUE(CloseOnExec(fd));
      EXPECT_EQ(NonBlocking(fd), nonBlocking);
    }
    ASSERT_EQ(write(writeEnd.Get(), "x", 1), 1);
    char c = 0;
    EXPECT_EQ(read(readEnd.Get(), &c, 1), 1);
    EXPECT_EQ(c, 'x');
    if (nonBlocking) {
      EXPECT_EQ(read(readEnd.Get(), &c, 1), -1) << "an empty pipe does not block";
      EXPECT_EQ(errno, EAGAIN);
    }
  }
}

TEST(SysCalls, SocketsAndAcceptedConnectionsAreNonBlockingAndClosedOnExec) {
  platform::UniqueFd listener(platform::sys::StreamSocket(AF_INET));
  ASSERT_TRUE(listener.Valid()) << std::strerror(errno);
  EXPECT_TRUE(CloseOnExec(listener.Get()));
  EXPECT_TRUE(NonBlocking(listener.Get()));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(bind(listener.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener.Get(), 1), 0);
  ASSERT_EQ(getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&a), &len), 0);

  EXPECT_EQ(platform::sys::Accept(listener.Get()), -1) << "nobody waits: no connection, no block";
  EXPECT_EQ(errno, EAGAIN);

  platform::UniqueFd client(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(connect(client.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  pollfd p{listener.Get(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, -1), 1);
  platform::UniqueFd accepted(platform::sys::Accept(listener.Get()));
  ASSERT_TRUE(accepted.Valid()) << std::strerror(errno);
  EXPECT_TRUE(CloseOnExec(accepted.Get()));
  EXPECT_TRUE(NonBlocking(accepted.Get()));
}

TEST(SysCalls, PollEndsWhenReadyAndNeverBeforeItsTimeout) {
  int fds[2];
  ASSERT_EQ(platform::sys::Pipe(fds, true), 0);
  platform::UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
  pollfd p{readEnd.Get(), POLLIN, 0};
  // Timeouts that a rounding down to whole milliseconds would shorten (or make 0).
  for (timespec timeout : {timespec{0, 300000}, timespec{0, 2500000}, timespec{0, 20000000}}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::sys::Poll(&p, 1, timeout), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count(), timeout.tv_nsec);
  }
  ASSERT_EQ(write(writeEnd.Get(), "x", 1), 1);
  EXPECT_EQ(platform::sys::Poll(&p, 1, timespec{60, 0}), 1);
  EXPECT_TRUE(p.revents & POLLIN);
}

}  // namespace
