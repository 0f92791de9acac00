#include "platform/ready_signal.h"

#include <windows.h>

namespace platform {

ReadySignal::ReadySignal() { event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr); }

ReadySignal::~ReadySignal() {
  if (event_) CloseHandle(event_);
}

bool ReadySignal::Ok() const { return event_ != nullptr; }

// Signalled for each delivery: a wait that took the signal of earlier bytes sees the new ones.
void ReadySignal::Set() {
  set_ = true;
  if (event_) SetEvent(event_);
}

// A signal nobody has taken yet would end the next wait for nothing.
void ReadySignal::Clear() {
  set_ = false;
  if (event_) ResetEvent(event_);
}

WaitSet::Entry ReadySignal::AddTo(WaitSet& set) const { return set.AddHandle(event_); }

}  // namespace platform
