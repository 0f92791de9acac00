/*
 * Groups serial traffic into transactions and writes them as text lines. Sent and Received append
 * to the port's two records, and WritePort puts both out through Emit when a CR, a pause or the
 * length ends them. Monotonic time decides the grouping, while the time of day only stamps the
 * lines. Since a pause brings no call of its own, a waiting caller uses QuietAtMs to know when to
 * call Idle.
 */
#include "platform/line_trace.h"

#include <cstdio>
#include <ctime>

namespace platform {

std::string TraceText(const uint8_t* bytes, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    // "<" opens the hex form, so it is escaped itself: "a<" becomes "a<3C>".
    if (b >= 0x20 && b <= 0x7E && b != '<') {
      out.push_back(static_cast<char>(b));
    } else {
      out += '<';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
      out += '>';
    }
  }
  return out;
}

std::string TraceTime(int64_t tod) {
  if (tod < 0) tod = 0;
  char buf[32];
  // The hours wrap at midnight: 45001250 gives 12:30:01.250, and 86400000 gives 00:00:00.000.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", static_cast<int>(tod / 3600000 % 24),
                static_cast<int>(tod / 60000 % 60), static_cast<int>(tod / 1000 % 60), static_cast<int>(tod % 1000));
  return buf;
}

LineTrace::~LineTrace() { Close(); }

bool LineTrace::Open(const std::string& path, std::string& error) {
  // Comes before the resets below, because its flush can still fail on the old file and set
  // failed_.
  Close();
  path_ = path;
  failed_ = false;
  failure_ = TraceFailure{};
  TraceFailure stopped;
  if (!file_.Open(path, error, stopped)) return false;
  if (stopped.code != TraceError::kNone) {  // there, but it takes nothing: the tool starts without it
    Fail(stopped);
    return true;
  }
  std::time_t now = std::time(nullptr);
  char stamp[64] = "";
  if (std::tm local {}; localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  Emit(std::string("# vexa line trace, started ") + stamp +
       "\n# > sent by the tool, < received; bytes other than printable ASCII (and <) as <hex>\n");
  return true;
}

void LineTrace::OpenInto(std::string* sink) {
  Close();
  sink_ = sink;
}

void LineTrace::Append(Record& r, const uint8_t* bytes, size_t n, int64_t tod) {
  if (r.bytes == 0) r.startTod = tod;
  r.text += TraceText(bytes, n);
  r.bytes += n;
}

void LineTrace::Sent(int port, const uint8_t* bytes, size_t n, int64_t nowMs, int64_t tod) {
  // The check for n == 0 also guards bytes[n - 1] below.
  if (!Active() || port < 0 || port >= kSerialPorts || n == 0) return;
  Port& p = ports_[port];
  // A new transaction: after a CR, after a quiet line, or after what the drive sent unasked.
  if (p.Open() && (p.afterCr || nowMs - p.lastMs > kTraceQuietMs || p.sent.bytes == 0)) WritePort(port);
  Append(p.sent, bytes, n, tod);
  p.afterCr = bytes[n - 1] == '\r';
  p.lastMs = nowMs;
  // Checked after the append, so a single call with 100 bytes stays whole on one line.
  if (p.sent.bytes >= kTraceLineBytes) WritePort(port);
}

void LineTrace::Received(int port, const uint8_t* bytes, size_t n, int64_t nowMs, int64_t tod) {
  if (!Active() || port < 0 || port >= kSerialPorts || n == 0) return;
  Port& p = ports_[port];
  // lastMs is shared by both directions: a reply 150 ms after the last byte sent still joins its
  // transaction, one after 151 ms does not.
  if (p.Open() && nowMs - p.lastMs > kTraceQuietMs) WritePort(port);
  Append(p.received, bytes, n, tod);
  p.lastMs = nowMs;
  if (p.received.bytes >= kTraceLineBytes) WritePort(port);
}

void LineTrace::Idle(int64_t nowMs) {
  for (int port = 0; port < kSerialPorts; ++port)
    if (ports_[port].Open() && nowMs - ports_[port].lastMs > kTraceQuietMs) WritePort(port);
}

int64_t LineTrace::QuietAtMs() const {
  int64_t at = std::numeric_limits<int64_t>::max();
  // The extra millisecond matches the strict comparison in Idle. With the last byte at 1000, Idle
  // writes nothing at 1150 but does at 1151, so a wait ending at 1150 would be too early.
  for (const Port& p : ports_)
    if (p.Open() && p.lastMs + kTraceQuietMs + 1 < at) at = p.lastMs + kTraceQuietMs + 1;
  return at;
}

void LineTrace::WritePort(int port) {
  Port& p = ports_[port];
  WriteRecord(port, '>', p.sent);
  WriteRecord(port, '<', p.received);
  p.afterCr = false;
}

void LineTrace::WriteRecord(int port, char direction, Record& r) {
  if (r.bytes == 0) return;
  Emit(TraceTime(r.startTod) + (port == 0 ? " COM1 " : " COM2 ") + direction + ' ' + r.text + '\n');
  r = Record{};
}

// Written at once, with no buffer of our own: a trace is read when something went wrong, so
// what it holds must be on disk.
void LineTrace::Emit(const std::string& line) {
  if (sink_) sink_->append(line);
  if (!file_.IsOpen()) return;
  TraceFailure why;
  if (!file_.Write(line.data(), line.size(), why)) Fail(why);
}

void LineTrace::Fail(const TraceFailure& why) {
  file_.Close();
  failed_ = true;
  failure_ = why;
  failure_.path = path_;
}

void LineTrace::Flush() {
  if (!Active()) return;
  WritePort(0);
  WritePort(1);
}

void LineTrace::Close() {
  // Has to run while the file or sink is still set, since it does nothing on an inactive trace.
  Flush();
  file_.Close();
  sink_ = nullptr;
  ports_.fill(Port{});
}

}  // namespace platform
