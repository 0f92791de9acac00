// What a device served by a thread of this process (the simulated line) gives the backend's
// waits: set while the serving thread has delivered bytes the tool has not read, cleared when
// they are read. Each system provides its own.
//
// On POSIX a pipe whose read end is readable while set: the terminal backend polls it as it polls
// a tty. On Windows an auto-reset event that Set signals: a wait that ends on it consumes the
// signal, so a wait that is not for this port (a pause) does not end again and again for bytes
// nobody reads; Buffered() of the device tells of bytes that are still there.
#pragma once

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
  // The descriptor to poll (POSIX), -1 where the system waits on handles.
  int Fd() const;
  // The event to wait on (Windows), null where the system polls descriptors.
  void* Handle() const;

 private:
  int fds_[2] = {-1, -1};
  void* event_ = nullptr;
  bool set_ = false;
};

}  // namespace platform
