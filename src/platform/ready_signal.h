// What a device served by a thread of this process (the simulated line) gives the backend's
// waits: set while the serving thread has delivered bytes the tool has not read, cleared when
// they are read. Each system provides its own.
//
// On POSIX a pipe whose read end is readable while set: the waits poll it as they poll a tty. On
// Windows an auto-reset event that Set signals: a wait that ends on it consumes the
// signal, so a wait that is not for this port (a pause) does not end again and again for bytes
// nobody reads; Buffered() of the device tells of bytes that are still there.
#pragma once

#include "platform/wait_set.h"

namespace platform {

class ReadySignal {
 public:
  ReadySignal();
  ~ReadySignal();
  ReadySignal(const ReadySignal&) = delete;
  ReadySignal& operator=(const ReadySignal&) = delete;

  // False when the system gave no pipe or event (then waits never see the bytes; reads still do).
  bool Ok() const;
  // Bytes became ready. Callers serialise Set and Clear.
  void Set();
  // None are left.
  void Clear();
  // Puts what a wait sees while set into set: the pipe's read end, or the event. kNone when
  // the system gave none.
  WaitSet::Entry AddTo(WaitSet& set) const;

 private:
  int fds_[2] = {-1, -1};
  void* event_ = nullptr;
  bool set_ = false;
};

}  // namespace platform
