// The wait set on descriptors: what poll reports, as the devices and the terminal read it (a
// hang-up with nothing left to read ends the tool's terminal; one with bytes left still gives
// them), every ready descriptor at once, and a signal that interrupts the wait.
#include "platform/wait_set.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/term_clock.h"

namespace {

using platform::MonotonicNowMs;
using platform::WaitSet;

constexpr int64_t kFarMs = 10000;

struct Pipe {
  int read = -1, write = -1;
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) read = fds[0], write = fds[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

TEST(WaitSetPosix, ReportsInputAndHangUpAsPollSeesThem) {
  struct Case {
    const char* name;
    bool data;        // a byte waits in the pipe
    bool writerGone;  // the other end is closed
    bool fdClosed;    // the descriptor itself is no longer open
    unsigned events;
  };
  const Case cases[] = {
      {"bytes", true, false, false, WaitSet::kInput},
      {"hung up", false, true, false, WaitSet::kHangUp},
      {"hung up with bytes left", true, true, false, WaitSet::kInput | WaitSet::kHangUp},
      {"not open", false, false, true, WaitSet::kHangUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe quiet, p;  // quiet first: a descriptor made after the close would get its number
    ASSERT_GE(p.read, 0);
    if (c.data) {
      ASSERT_EQ(write(p.write, "x", 1), 1);
    }
    if (c.writerGone) p.CloseWrite();
    const int fd = p.read;
    if (c.fdClosed) p.CloseRead();  // its number stays in the set
    WaitSet set;
    const WaitSet::Entry idle = set.AddFd(quiet.read);
    const WaitSet::Entry e = set.AddFd(fd);
    ASSERT_TRUE(set.Wait(MonotonicNowMs() + kFarMs));
    EXPECT_EQ(set.Events(e), c.events);
    EXPECT_FALSE(set.Fired(idle));
  }
}

// A descriptor set reports every ready descriptor of one wait; a negative one is not added.
TEST(WaitSetPosix, EveryReadyDescriptorAtOnce) {
  std::array<Pipe, 4> pipes;
  const bool ready[] = {true, false, true, true};
  WaitSet set;
  EXPECT_EQ(set.AddFd(-1), WaitSet::kNone);
  EXPECT_EQ(set.Size(), 0);
  std::array<WaitSet::Entry, 4> entries;
  for (size_t i = 0; i < pipes.size(); ++i) {
    if (ready[i]) {
      ASSERT_EQ(write(pipes[i].write, "x", 1), 1);
    }
    entries[i] = set.AddFd(pipes[i].read);
  }
  ASSERT_TRUE(set.Wait(MonotonicNowMs() + kFarMs));
  for (size_t i = 0; i < pipes.size(); ++i) EXPECT_EQ(set.Fired(entries[i]), ready[i]) << "pipe " << i;
}

void OnSignal(int) {}

// A signal (a terminal resized, SIGWINCH) interrupts poll: the wait ends early with nothing
// fired, and is no error; the backends' loops then look at their flags and the clock.
TEST(WaitSetPosix, ASignalEndsTheWaitEarlyWithoutAnError) {
  struct sigaction sa {}, old {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  Pipe quiet;
  WaitSet set;
  const WaitSet::Entry e = set.AddFd(quiet.read);
  const pthread_t waiter = pthread_self();
  const int64_t start = MonotonicNowMs();
  std::atomic<bool> done{false};
  // Sent until the wait has ended: one that comes before poll is entered interrupts nothing.
  std::thread kicker([&] {
    while (!done.load()) {
      pthread_kill(waiter, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  bool fired = true;
  EXPECT_NO_THROW(fired = set.Wait(start + kFarMs));
  done.store(true);
  kicker.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_FALSE(fired);
  EXPECT_FALSE(set.Fired(e));
  EXPECT_LT(MonotonicNowMs() - start, kFarMs);
}

}  // namespace
