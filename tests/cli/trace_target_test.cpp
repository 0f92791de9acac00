// What --trace may name: a file (or a FIFO for a reader). The drive's own line, or any other
// device, is refused before anything is sent, so no trace text goes out on a line; a file on a
// full disk stops the trace, and the command still does its job.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli_fixture.h"

namespace clitest {
namespace {

TEST_F(CliTest, TraceOnTheDrivesOwnLineIsRefused) {
  for (const std::string& device : {pty_.DevicePath(), std::string("/dev/null")}) {
    Result r = Vexa({"--trace", device, "get", "P41"});
    EXPECT_EQ(r.exit, 2) << device << ": " << r.err;
    EXPECT_EQ(r.err, "vexa: cannot write the trace " + device + ": a device, not a file\n");
    EXPECT_TRUE(Commands().empty()) << device;
  }
  std::string heard;
  pty_.WithLine([&](sim::Line& l) { heard = l.Received(); });
  EXPECT_EQ(heard, "") << "trace text went out on the line";
}

// A real full disk: a small tmpfs, mounted for the test (root only).
TEST_F(CliTest, TraceOnAFullDiskStopsAndTheCommandGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "a small disk can be mounted by root only";
  const std::string disk = dir_.Path() + "/disk";
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const int fd = open((disk + "/FILL").c_str(), O_WRONLY | O_CREAT, 0600);
  const std::string block(4096, 'f');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  while (fd >= 0 && write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) close(fd);
  Result r = Vexa({"--trace", "disk/line.trc", "get", "P41"});
  umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.err.find("the trace disk/line.trc stopped: disk full"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("P41="), std::string::npos);
}

}  // namespace
}  // namespace clitest
