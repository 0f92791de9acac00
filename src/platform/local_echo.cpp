/*
 * Matches received bytes against the sent ones, oldest first, and drops one copy of each.
 */
#include "platform/local_echo.h"

namespace platform {
namespace {

void Expire(LocalEcho& echo, int64_t nowMs) {
  while (!echo.expected.empty() && nowMs - echo.expected.front().sentMs > kLocalCopyMs) echo.expected.pop_front();
}

}  // namespace

void NoteSent(LocalEcho& echo, uint8_t byte, int64_t nowMs) {
  Expire(echo, nowMs);
  echo.expected.push_back({byte, nowMs});
}

size_t DropLocalCopies(LocalEcho& echo, uint8_t* bytes, size_t n, int64_t nowMs) {
  Expire(echo, nowMs);
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    // After A B was sent, a received A x B A leaves x A: the second A finds nothing expected.
    if (!echo.expected.empty() && echo.expected.front().byte == bytes[i]) {
      echo.expected.pop_front();
      continue;
    }
    bytes[kept++] = bytes[i];
  }
  return kept;
}

}  // namespace platform
