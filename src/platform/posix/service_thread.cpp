#include "platform/service_thread.h"

#include <signal.h>

#include "platform/posix/timer_slack.h"

namespace platform {

std::thread StartServiceThread(std::function<void()> body) {
  // The mask is inherited: blocked around the start, the new thread begins with every signal
  // blocked and the caller gets its own mask back.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::thread thread([body = std::move(body)] {
    RequestExactWakeups();
    body();
  });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return thread;
}

}  // namespace platform
