// The line trace's file on Windows: a disk that takes nothing stops the trace with its reason.
#include "platform/line_trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Wine shows the Unix root as drive Z:, so its /dev/full is a file whose every write finds the
// disk full; on a real Windows there is no such file and the case is skipped.
TEST(WindowsTraceFile, FullDiskStopsTheTraceWithItsReason) {
  const std::string full = "Z:\\dev\\full";
  std::error_code ec;
  if (!std::filesystem::is_directory("Z:\\dev", ec)) GTEST_SKIP() << "no Z:\\dev (not under Wine)";
  platform::LineTrace trace;
  std::string error;
  ASSERT_TRUE(trace.Open(full, error)) << error;
  const auto* bytes = reinterpret_cast<const uint8_t*>("#1\r");
  trace.Sent(0, bytes, 3, 0, 0);
  trace.Idle(1000);
  EXPECT_TRUE(trace.Failed());
  EXPECT_EQ(trace.Failure().code, platform::TraceError::kDiskFull) << trace.Failure().reason;
  EXPECT_EQ(trace.Failure().path, full);
  EXPECT_FALSE(trace.Active()) << "stopped";
  trace.Sent(0, bytes, 3, 2000, 2000);  // later traffic is not traced, and nothing fails
  trace.Close();
  EXPECT_TRUE(trace.Failed());
}

}  // namespace
