// Two-wire RS-485 adapters hear their own transmitter: every byte sent comes back at once,
// before the drive's echo of it. With the local echo option one received copy of each byte
// sent is dropped, so the transaction sees the drive's echo only, as on an RS-232 line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform {

struct LocalEcho {
  struct Copy {
    uint8_t byte;
    int64_t sentMs;
  };
  std::deque<Copy> expected;  // sent, their copy not yet seen, oldest first
};

// The adapter's copy comes back within a character time plus the adapter's (or the network's)
// latency; a copy not seen by then was lost, and waiting for it longer would swallow the drive's
// echo of a later byte.
constexpr int64_t kLocalCopyMs = 500;

void NoteSent(LocalEcho& echo, uint8_t byte, int64_t nowMs);
// Takes the adapter's copies out of received bytes (in place); returns how many bytes are left.
// A byte that is not the copy expected next (a drive's message that came first) is kept.
size_t DropLocalCopies(LocalEcho& echo, uint8_t* bytes, size_t n, int64_t nowMs);

}  // namespace platform
