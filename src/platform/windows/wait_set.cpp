// The wait set on WaitForMultipleObjects.
#include "platform/wait_set.h"

#include <stdexcept>

#include <windows.h>

#include "platform/term_clock.h"

namespace platform {

WaitSet::Entry WaitSet::AddHandle(void* handle) { return handle ? Add(reinterpret_cast<intptr_t>(handle)) : kNone; }

bool WaitSet::Wait(int64_t deadlineMs) {
  static_assert(kCapacity <= MAXIMUM_WAIT_OBJECTS);
  HANDLE handles[kCapacity];
  for (int i = 0; i < count_; ++i) {
    handles[i] = reinterpret_cast<HANDLE>(inputs_[i]);
    events_[i] = 0;
  }
  const DWORD timeout = deadlineMs == kNoDeadline ? INFINITE : static_cast<DWORD>(MsLeft(deadlineMs));
  if (count_ == 0) {  // nothing to wait on: the system refuses an empty wait, so it is a pause
    Sleep(timeout);
    return false;
  }
  const DWORD n = static_cast<DWORD>(count_);
  const DWORD r = WaitForMultipleObjects(n, handles, FALSE, timeout);
  if (r == WAIT_FAILED) throw std::runtime_error("cannot wait for the console");
  if (r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + n) {
    events_[r - WAIT_OBJECT_0] = kInput;
    return true;
  }
  return false;
}

}  // namespace platform
