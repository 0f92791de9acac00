// What the backend's waits block on: a set of inputs waited on at once until one of them fires
// or a deadline on the monotonic clock passes. Each input is what its system waits on: a
// descriptor to poll on POSIX, an event (or other waitable handle) on Windows. The devices, the
// keyboard and the wake-up of the ending signals put theirs in; the wait loop (line_wait.cpp)
// is written once over it. Each system provides its own (posix/wait_set.cpp, windows/wait_set.cpp).
//
// A set is filled anew for every wait: it holds a few entries in place and allocates nothing.
#pragma once
#include <cstdint>
#include <stdexcept>

namespace platform {

class WaitSet {
 public:
  using Entry = int;
  // The entry of an input that was not added (there is nothing to wait on): never fires.
  static constexpr Entry kNone = -1;
  // What fired on an entry (Events).
  static constexpr unsigned kInput = 1;   // bytes to read (or the other end closed: a read tells)
  static constexpr unsigned kHangUp = 2;  // a hang-up or an error on a descriptor (not on Windows)
  // As many inputs as one wait takes: the ending signals, the keyboard, every port, and room.
  static constexpr int kCapacity = 16;
  // A deadline that never passes.
  static constexpr int64_t kNoDeadline = INT64_MAX;

  // A descriptor to wait on for input (POSIX only). kNone for a negative one.
  Entry AddFd(int fd);
  // A waitable handle, an event as a rule (Windows only). kNone for null. An auto-reset event
  // that ends a wait is reset by it.
  Entry AddHandle(void* handle);
  int Size() const { return count_; }

  // Waits until an input fires or deadlineMs (monotonic) passes; true when one fired. May end
  // early with nothing fired (a signal came): callers look at the clock. Throws
  // std::runtime_error when the system cannot wait.
  //
  // A descriptor set reports every input that is ready; a handle set the first one signalled,
  // in the order they were added (as WaitForMultipleObjects does), the others at the next wait.
  bool Wait(int64_t deadlineMs);
  // What fired on the entry in the last Wait (kInput, kHangUp); 0 when nothing did or for kNone.
  unsigned Events(Entry entry) const {
    return entry >= 0 && entry < count_ ? events_[entry] : 0;
  }
  bool Fired(Entry entry) const { return Events(entry) != 0; }

 private:
  Entry Add(intptr_t input);

  intptr_t inputs_[kCapacity] = {};  // descriptors, or handles
  unsigned events_[kCapacity] = {};
  int count_ = 0;
};

inline WaitSet::Entry WaitSet::Add(intptr_t input) {
  if (count_ == kCapacity) throw std::logic_error("more inputs than a wait set holds");
  inputs_[count_] = input;
  events_[count_] = 0;
  return count_++;
}

}  // namespace platform
