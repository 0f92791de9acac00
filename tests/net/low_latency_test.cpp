// Low-latency mode is asked for on every local open and silently missing where the driver has
// none: a pseudo-terminal (and so vexa-sim) opens as before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "platform/posix/serial_device.h"

namespace {

TEST(LowLatency, UnsupportedDriverIsLeftAloneAndTheOpenGoesOn) {
  int master, slave;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  EXPECT_FALSE(platform::RequestLowLatency(slave)) << "a pty has no serial_struct";
  int file = open("/proc/self/stat", O_RDONLY);
  EXPECT_FALSE(platform::RequestLowLatency(file));
  close(file);

  platform::SerialDevice dev;
  platform::SerialLine line;
  line.baud = 38400;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(name, line, error)) << error;
  EXPECT_EQ(dev.Applied().baud, 38400u);
  dev.Write('#');
  char c = 0;
  EXPECT_EQ(read(master, &c, 1), 1);
  EXPECT_EQ(c, '#');
  dev.Close();
  close(master);
  close(slave);
}

}  // namespace
