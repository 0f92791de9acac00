// The line trace on POSIX files that cannot take what is written: a full device and FIFOs.
#include "platform/line_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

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
      {"full disk", "/dev/full", false, platform::TraceError::kDiskFull},
      {"FIFO without a reader", fifo, false, platform::TraceError::kNoReader},
      {"FIFO whose reader leaves", fifo, true, platform::TraceError::kReaderClosed},
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>("#1\r");
  for (const Case& c : cases) {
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

}  // namespace
