// The line trace: the form of the bytes and how the traffic is cut into lines.
#include "platform/line_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// Bytes outside printable ASCII come out as two upper-case hex digits in angle brackets. A lone
// ">" stays as it is, since only "<" can open such a group.
TEST(LineTrace, BytesAndTimes) {
  const struct {
    // A std::string and not a char pointer, because one case begins with a NUL byte and needs its
    // explicit length of 5.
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
  // The last millisecond of a day, 86399999, still has to print with hour 23.
  EXPECT_EQ(platform::TraceTime(24LL * 3600 * 1000 - 1), "23:59:59.999");
}

// One call on the trace. The idle check uses only atMs, and a close uses neither time, port nor
// bytes.
struct Event {
  int64_t atMs;
  // Counted from 0, while the trace prints it from 1: port 0 appears as COM1.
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
  // The offset keeps the two clocks apart, so a line stamped with the monotonic time would show:
  // an event at 152 must print as 10:00:00.152.
  const int64_t tod0 = 10LL * 3600 * 1000;
  for (const Event& e : events) {
    const auto* b = reinterpret_cast<const uint8_t*>(e.bytes.data());
    if (e.dir == '>') trace.Sent(e.port, b, e.bytes.size(), e.atMs, tod0 + e.atMs);
    else if (e.dir == '<') trace.Received(e.port, b, e.bytes.size(), e.atMs, tod0 + e.atMs);
    else if (e.dir == 'i') trace.Idle(e.atMs);
    else trace.Close();
  }
  // Writes out the last transaction, which no later event ends. After a case that closes by itself
  // this second close must add nothing.
  trace.Close();
  return out;
}

// One command with its echo: what the command transaction does byte by byte.
std::vector<Event> Command(int64_t at, const std::string& sent, const std::string& reply, int port = 0) {
  // Each character takes 3 ms, with its echo 2 ms after it. For "#1\r" from 0 the bytes go out at
  // 0, 3 and 6, the echoes come at 2, 5 and 8, and the reply comes at 14.
  std::vector<Event> ev;
  for (char c : sent) {
    ev.push_back({at, port, '>', std::string(1, c)});
    ev.push_back({at + 2, port, '<', std::string(1, c)});
    at += 3;
  }
  if (!reply.empty()) ev.push_back({at + 5, port, '<', reply});
  return ev;
}

// Keeps the order given and does not sort by time, so the parts must be passed in the order they
// happen.
std::vector<Event> Join(std::vector<std::vector<Event>> parts) {
  std::vector<Event> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A line carries the time of its first byte, and a transaction's lines are written together when
// it ends. Output therefore need not run in time order: with two ports open at the close, COM1's
// line of .003 stands before COM2's of .001.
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
  // The whole output is compared, so an extra, missing or reordered line fails too.
  for (const GroupCase& c : cases) EXPECT_EQ(TraceOf(c.events), c.lines) << c.what;
}

TEST(LineTrace, QuietTimeIsAnnouncedForTheWaits) {
  platform::LineTrace trace;
  std::string out;
  trace.OpenInto(&out);
  // With nothing held there is no moment to wake for, shown as the largest time.
  EXPECT_EQ(trace.QuietAtMs(), std::numeric_limits<int64_t>::max());
  const uint8_t b = '#';
  trace.Sent(0, &b, 1, 1000, 0);
  // The line counts as quiet only once more than kTraceQuietMs has passed, hence the extra
  // millisecond.
  EXPECT_EQ(trace.QuietAtMs(), 1000 + platform::kTraceQuietMs + 1);
  // An idle check at exactly the announced time must write the line out; otherwise a wait ending
  // then would find nothing done.
  trace.Idle(trace.QuietAtMs());
  EXPECT_EQ(out, "00:00:00.000 COM1 > #\n");
  EXPECT_EQ(trace.QuietAtMs(), std::numeric_limits<int64_t>::max());
}

TEST(LineTrace, FileHasAHeadingAndEveryLineAtOnce) {
  // The file is a text file of its system: on Windows its lines end in CR LF.
#ifdef _WIN32
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  testing_support::ScratchDir dir;
  std::string error;
  {
    // The block ends the trace without a Close, so its destructor has to write the "a" looked for
    // afterwards.
    platform::LineTrace trace;
    ASSERT_TRUE(trace.Open("line.trc", error)) << error;
    const uint8_t cr = '\r', a = 'a';
    trace.Sent(0, &cr, 1, 0, 0);
    trace.Sent(0, &a, 1, 1, 1);  // ends the first transaction: on disk now
    // Read while the tool still writes it, as another program would.
    std::string text = dir.Read("line.trc");
    EXPECT_EQ(text.rfind("# vexa line trace, started ", 0), 0u) << text;
    EXPECT_NE(text.find("started "), std::string::npos) << text;
    EXPECT_NE(text.find("(and <) as <hex>" + eol + "00:00:00.000 COM1 > <0D>" + eol), std::string::npos) << text;
    // A transaction still in progress stays in memory until something ends it.
    EXPECT_EQ(text.find("COM1 > a"), std::string::npos) << "still open: " << text;
  }
  const std::string done = dir.Read("line.trc");
  EXPECT_NE(done.find("00:00:00.001 COM1 > a" + eol), std::string::npos) << "written at the end";
  const auto lines = std::count(done.begin(), done.end(), '\n');
  // A traced CR is spelled <0D>, so raw CRs can come only from line ends: one per line with CR LF,
  // otherwise none.
  EXPECT_EQ(std::count(done.begin(), done.end(), '\r'), eol.size() == 2 ? lines : 0) << "a CR of no line end";
  // A trace asked for that cannot be made at all is refused with the file and the system's reason.
  platform::LineTrace missing;
  EXPECT_FALSE(missing.Open("no/such/folder/line.trc", error));
  EXPECT_EQ(error.rfind("no/such/folder/line.trc: ", 0), 0u) << error;
  // Longer than the prefix alone, so some reason must follow the file name.
  EXPECT_GT(error.size(), std::string("no/such/folder/line.trc: ").size()) << error;
  EXPECT_FALSE(missing.Active());
  EXPECT_FALSE(missing.Failed()) << "refused, not stopped";
}

}  // namespace
