#include "platform/service_thread.h"

#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {

std::thread StartServiceThread(std::function<void()> body) {
  // The mask is inherited: blocked around the start, the new thread begins with every signal
  // blocked and the caller gets its own mask back.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::thread thread([body = std::move(body)] {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
    body();
  });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return thread;
}

}  // namespace platform
