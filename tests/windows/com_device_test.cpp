// The COM port's waits on a line whose other end takes nothing and says nothing: a pseudo-terminal
// that no one reads, behind a COM port of the Wine prefix (tests/wine/com_waits.sh names it in
// VEXA_SILENT_COM). Without one the test is skipped.
#include "platform/windows/com_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "platform/term_clock.h"
#include "platform/wait_set.h"

namespace {

double ProcessCpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

TEST(WindowsComPort, NoWaitOnALineThatTakesNothingIsWithoutALimit) {
  const char* name = std::getenv("VEXA_SILENT_COM");
  if (!name) GTEST_SKIP() << "no silent COM port (tests/wine/com_waits.sh gives one)";
  using platform::ComDevice;
  ComDevice device(name);
  platform::SerialLine line;
  line.baud = 9600;
  platform::LineFailure failure;
  ASSERT_TRUE(device.Open(line, failure)) << static_cast<int>(failure.code);

  // Idle, the reader waits in the driver: next to no CPU, and nothing to read.
  const double cpu0 = ProcessCpuMs();
  const int64_t idle0 = platform::MonotonicNowMs();
  while (platform::MonotonicNowMs() - idle0 < 1000) {
    platform::WaitSet set;
    device.AddTo(set);
    set.Wait(platform::MonotonicNowMs() + 100);
  }
  EXPECT_LT(ProcessCpuMs() - cpu0, 100.0) << "the reader spins on a silent line";
  uint8_t buf[16];
  EXPECT_EQ(device.Read(buf, sizeof buf), 0u);

  // Written until the line's buffers are full: every byte then waits, but each no longer than
  // the write's limit and its cancel.
  const int64_t limit = static_cast<int64_t>(ComDevice::kWriteLimitMs + ComDevice::kCancelLimitMs) + 1000;
  int blocked = 0;
  for (int i = 0; i < (1 << 21) && blocked < 2; ++i) {
    const int64_t t0 = platform::MonotonicNowMs();
    device.Write('x');
    const int64_t took = platform::MonotonicNowMs() - t0;
    if (took >= 500) ++blocked;
    ASSERT_LE(took, limit) << "byte " << i << " waited without a limit";
  }
  ASSERT_EQ(blocked, 2) << "the line never filled up: nothing was waited for";

  const int64_t t0 = platform::MonotonicNowMs();
  device.Close();
  EXPECT_LE(platform::MonotonicNowMs() - t0, static_cast<int64_t>(ComDevice::kCancelLimitMs) + 1000)
      << "the close waited for the reader";
}

}  // namespace
