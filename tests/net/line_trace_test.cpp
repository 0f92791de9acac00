// The line trace: the form of the bytes and how the traffic is cut into lines.
#include "platform/line_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(LineTrace, BytesAndTimes) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"#1\r", "#1<0D>"},
      {"P41=12.5 x", "P41=12.5 x"},
      {std::string("\0\x1a\x7f\x80\xff", 5), "<00><1A><7F><80><FF>"},
      {"a<b>", "a<3C>b>"},  // "<" is escaped so that every <..> is a byte
      {"\x99" "ffnen", "<99>ffnen"},  // CP437 is not ASCII
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::TraceText(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.text)
        << c.text;
  EXPECT_EQ(platform::TraceTime(0), "00:00:00.000");
  EXPECT_EQ(platform::TraceTime(((13 * 60 + 5) * 60 + 9) * 1000LL + 42), "13:05:09.042");
  EXPECT_EQ(platform::TraceTime(24LL * 3600 * 1000 - 1), "23:59:59.999");
}

struct Event {
  int64_t atMs;
  int port;
  char dir;  // '>' sent, '<' received, 'i' idle check, 'c' close
  std::string bytes;
};

struct GroupCase {
  const char* what;
  std::vector<Event> events;
  std::string lines;
};

// Times of day are the monotonic times plus 10:00:00.000 here.
std::string TraceOf(const std::vector<Event>& events) {
  std::string out;
  platform::LineTrace trace;
  trace.OpenInto(&out);
  const int64_t tod0 = 10LL * 3600 * 1000;
  for (const Event& e : events) {
    const auto* b = reinterpret_cast<const uint8_t*>(e.bytes.data());
    if (e.dir == '>') trace.Sent(e.port, b, e.bytes.size(), e.atMs, tod0 + e.atMs);
    else if (e.dir == '<') trace.Received(e.port, b, e.bytes.size(), e.atMs, tod0 + e.atMs);
    else if (e.dir == 'i') trace.Idle(e.atMs);
    else trace.Close();
  }
  trace.Close();
  return out;
}

// One command with its echo: what the command transaction does byte by byte.
std::vector<Event> Command(int64_t at, const std::string& sent, const std::string& reply, int port = 0) {
  std::vector<Event> ev;
  for (char c : sent) {
    ev.push_back({at, port, '>', std::string(1, c)});
    ev.push_back({at + 2, port, '<', std::string(1, c)});
    at += 3;
  }
  if (!reply.empty()) ev.push_back({at + 5, port, '<', reply});
  return ev;
}

std::vector<Event> Join(std::vector<std::vector<Event>> parts) {
  std::vector<Event> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(LineTrace, ALinePerDirectionAndTransaction) {
  const GroupCase cases[] = {
      {"a command, its echo and the reply",
       Command(0, "#1\r", "\nok0\n\r"),
       "10:00:00.000 COM1 > #1<0D>\n"
       "10:00:00.002 COM1 < #1<0D><0A>ok0<0A><0D>\n"},
      {"two commands back to back: the CR ends the first",
       Join({Command(0, "#1\r", "\nok0\n\r"), Command(20, "P41?\r", "\n12\r")}),
       "10:00:00.000 COM1 > #1<0D>\n"
       "10:00:00.002 COM1 < #1<0D><0A>ok0<0A><0D>\n"
       "10:00:00.020 COM1 > P41?<0D>\n"
       "10:00:00.022 COM1 < P41?<0D><0A>12<0D>\n"},
      {"scan probes without CR: the quiet line ends each",
       {{0, 0, '>', "#"}, {3, 0, '<', "#"}, {200, 0, '>', "#"}, {400, 0, '>', "#"}},
       "10:00:00.000 COM1 > #\n"
       "10:00:00.003 COM1 < #\n"
       "10:00:00.200 COM1 > #\n"
       "10:00:00.400 COM1 > #\n"},
      {"a drive message nobody asked for, then a command",
       {{0, 0, '<', "E1\r"}, {10, 0, '>', "#"}, {12, 0, '<', "#"}},
       "10:00:00.000 COM1 < E1<0D>\n"
       "10:00:00.010 COM1 > #\n"
       "10:00:00.012 COM1 < #\n"},
      {"the two ports apart",
       {{0, 0, '>', "A"}, {1, 1, '>', "B"}, {2, 1, '<', "b"}, {3, 0, '<', "a"}},
       "10:00:00.000 COM1 > A\n"
       "10:00:00.003 COM1 < a\n"
       "10:00:00.001 COM2 > B\n"
       "10:00:00.002 COM2 < b\n"},
      {"quiet time written out by the idle check",
       {{0, 0, '>', "x"}, {100, 0, 'i', ""}, {151, 0, 'i', ""}, {152, 0, '>', "y"}, {153, 0, 'c', ""}},
       "10:00:00.000 COM1 > x\n"
       "10:00:00.152 COM1 > y\n"},
      {"a long listing is cut into lines",
       {{0, 0, '<', std::string(70, 'L')}, {1, 0, '<', "end"}},
       "10:00:00.000 COM1 < " + std::string(70, 'L') + "\n10:00:00.001 COM1 < end\n"},
  };
  for (const GroupCase& c : cases) EXPECT_EQ(TraceOf(c.events), c.lines) << c.what;
}

TEST(LineTrace, QuietTimeIsAnnouncedForTheWaits) {
  platform::LineTrace trace;
  std::string out;
  trace.OpenInto(&out);
  EXPECT_EQ(trace.QuietAtMs(), std::numeric_limits<int64_t>::max());
  const uint8_t b = '#';
  trace.Sent(0, &b, 1, 1000, 0);
  EXPECT_EQ(trace.QuietAtMs(), 1000 + platform::kTraceQuietMs + 1);
  trace.Idle(trace.QuietAtMs());
  EXPECT_EQ(out, "00:00:00.000 COM1 > #\n");
  EXPECT_EQ(trace.QuietAtMs(), std::numeric_limits<int64_t>::max());
}

TEST(LineTrace, FileHasAHeadingAndEveryLineAtOnce) {
  char dir[] = "/tmp/vexa_trace_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/line.trc";
  std::string error;
  {
    platform::LineTrace trace;
    ASSERT_TRUE(trace.Open(path, error)) << error;
    const uint8_t cr = '\r', a = 'a';
    trace.Sent(0, &cr, 1, 0, 0);
    trace.Sent(0, &a, 1, 1, 1);  // ends the first transaction: on disk now
    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[512] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    std::string text(buf, n);
    EXPECT_EQ(text.rfind("# vexa line trace, started ", 0), 0u) << text;
    EXPECT_NE(text.find("00:00:00.000 COM1 > <0D>\n"), std::string::npos) << text;
  }
  EXPECT_FALSE(platform::LineTrace().Open(std::string(dir) + "/no/such/dir/x", error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  unlink(path.c_str());
  rmdir(dir);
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
