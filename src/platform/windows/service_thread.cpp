#include "platform/service_thread.h"

#include <windows.h>
#include <timeapi.h>

namespace platform {

// Windows has no signals to keep away from the thread; the timer period is the system's, raised
// to 1 ms while the thread runs.
std::thread StartServiceThread(std::function<void()> body) {
  return std::thread([body = std::move(body)] {
    bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
    body();
    if (fine) timeEndPeriod(1);
  });
}

}  // namespace platform
