// The line trace on POSIX files that cannot take what is written (a full disk, FIFOs), and on
// what is no file at all (a tty, another device), which is refused at open.
#include "platform/line_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A small tmpfs mounted in a fresh folder and filled up: only root can make one (Why() tells
// why not otherwise). The file to write is Path().
class FullDisk {
 public:
  FullDisk() {
    char dir[] = "/tmp/vexa_full_XXXXXX";
    if (!mkdtemp(dir)) {
      why_ = "mkdtemp failed";
      return;
    }
    dir_ = dir;
    if (geteuid() != 0) {
      why_ = "a small disk can be mounted by root only";
      return;
    }
    if (mount("tmpfs", dir, "tmpfs", 0, "size=16k") != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    const int fd = open((dir_ + "/FILL").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    while (fd >= 0 && write(fd, block.data(), 1) > 0) {
    }
    if (fd >= 0) close(fd);
  }
  ~FullDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  bool Ready() const { return mounted_; }
  const std::string& Why() const { return why_; }
  std::string Path() const { return dir_ + "/line.trc"; }

 private:
  std::string dir_, why_;
  bool mounted_ = false;
};

TEST(LineTrace, MissingFolderIsRefusedInTheSystemsWords) {
  std::string error;
  EXPECT_FALSE(platform::LineTrace().Open("/no/such/folder/line.trc", error));
  EXPECT_EQ(error, "/no/such/folder/line.trc: No such file or directory");
}

// A trace that cannot be written stops there with its reason, and the traffic goes on: a full
// disk, a FIFO that nobody reads (not waited for at open), a FIFO whose reader leaves.
TEST(LineTrace, UnwritableTraceStopsWithItsReason) {
  std::signal(SIGPIPE, SIG_IGN);  // as the tool does: a reader gone is a failed write, EPIPE
  char dir[] = "/tmp/vexa_trace_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    bool reader;  // a reader that takes the heading and leaves
    platform::TraceError reason;
  };
  const Case cases[] = {
      {"full disk", "", false, platform::TraceError::kDiskFull},
      {"FIFO without a reader", fifo, false, platform::TraceError::kNoReader},
      {"FIFO whose reader leaves", fifo, true, platform::TraceError::kReaderClosed},
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>("#1\r");
  FullDisk disk;
  for (Case c : cases) {
    if (c.path.empty()) {
      if (!disk.Ready()) {
        std::printf("skipping the full disk: %s\n", disk.Why().c_str());
        continue;
      }
      c.path = disk.Path();
    }
    int reader = c.reader ? open(c.path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    platform::LineTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(c.path, error)) << c.what << ": " << error;
    if (reader >= 0) {
      char buf[512];
      EXPECT_GT(read(reader, buf, sizeof buf), 0) << c.what << ": the heading";
      close(reader);
    }
    trace.Sent(0, bytes, 3, 0, 0);
    trace.Idle(1000);
    EXPECT_TRUE(trace.Failed()) << c.what;
    EXPECT_EQ(trace.Failure().code, c.reason) << c.what << ": " << trace.Failure().reason;
    EXPECT_EQ(trace.Failure().path, c.path) << c.what;
    EXPECT_FALSE(trace.Active()) << c.what << ": stopped";
    trace.Sent(0, bytes, 3, 2000, 2000);  // later traffic is not traced, and nothing fails
    trace.Close();
    EXPECT_TRUE(trace.Failed()) << c.what;
  }
  unlink(fifo.c_str());
  rmdir(dir);
}

// A reader that keeps the FIFO open and takes nothing: once the pipe is full, a write waits a
// second at most and the trace is given up, instead of stalling the tool at every byte.
TEST(LineTrace, FifoReaderThatTakesNothingIsGivenUp) {
  char dir[] = "/tmp/vexa_trace_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  platform::LineTrace trace;
  std::string error;
  ASSERT_TRUE(trace.Open(fifo, error)) << error;
  const std::string bytes(64, 'x');
  int64_t t = 0;
  for (int i = 0; i < 10000 && !trace.Failed(); ++i, t += 1000)
    trace.Received(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), t, t);
  EXPECT_TRUE(trace.Failed());
  EXPECT_EQ(trace.Failure().code, platform::TraceError::kReaderStalled);
  close(reader);
  unlink(fifo.c_str());
  rmdir(dir);
}

// A tty (the drive's own line, a pseudo-terminal here) and other devices are no trace file: the
// trace is refused at open, before a byte is written to them.
TEST(LineTrace, DevicesAreRefusedAtOpen) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  for (const std::string& path : {std::string(name), std::string("/dev/full"), std::string("/dev/null")}) {
    platform::LineTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(path, error)) << path << ": " << error;
    EXPECT_TRUE(trace.Failed()) << path;
    EXPECT_EQ(trace.Failure().code, platform::TraceError::kNotAFile) << path;
    EXPECT_EQ(trace.Failure().path, path);
    EXPECT_FALSE(trace.Active()) << path;
    const auto* bytes = reinterpret_cast<const uint8_t*>("#1\r");
    trace.Sent(0, bytes, 3, 0, 0);
    trace.Idle(1000);
  }
  // Nothing reached the line.
  fcntl(master, F_SETFL, O_NONBLOCK);
  char buf[64];
  EXPECT_LT(read(master, buf, sizeof buf), 0) << "trace text was written into the tty";
  close(master);
  close(slave);
}

}  // namespace
