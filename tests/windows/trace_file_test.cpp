// The line trace's file on Windows: a disk that takes nothing stops the trace with its reason.
#include "platform/line_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A full disk: the folder on a small disk that tests/wine/full_disk.sh mounts and names in
// VEXA_SMALL_DISK, filled up here.
TEST(WindowsTraceFile, FullDiskStopsTheTraceWithItsReason) {
  const char* disk = std::getenv("VEXA_SMALL_DISK");
  if (!disk || !*disk) GTEST_SKIP() << "no small disk named in VEXA_SMALL_DISK (tests/wine/full_disk.sh makes one)";
  const std::filesystem::path folder(disk);
  {
    std::FILE* fill = std::fopen((folder / "FILL").string().c_str(), "wb");
    ASSERT_NE(fill, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0) {
    }
    std::fclose(fill);
  }
  const std::string full = (folder / "line.trc").string();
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
  std::filesystem::remove(folder / "FILL");
  std::filesystem::remove(folder / "line.trc");
}

// COM ports, the other DOS devices and what the system opens as no disk file (Wine's Z:\dev\full,
// a character device) are no trace file: refused at open.
TEST(WindowsTraceFile, DevicesAreRefusedAtOpen) {
  std::vector<std::string> devices = {"COM1", "com3.trc", "NUL", "\\\\.\\COM10", "LPT1", "CON"};
  std::error_code ec;
  if (std::filesystem::exists("Z:\\dev\\full", ec)) devices.push_back("Z:\\dev\\full");
  for (const std::string& path : devices) {
    platform::LineTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(path, error)) << path << ": " << error;
    EXPECT_TRUE(trace.Failed()) << path;
    EXPECT_EQ(trace.Failure().code, platform::TraceError::kNotAFile) << path;
    EXPECT_FALSE(trace.Active()) << path;
  }
}

}  // namespace
