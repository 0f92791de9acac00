// The line trace (--trace FILE): every byte the tool sends and receives on its COM ports, with
// the time and the direction, one line per direction and transaction:
//
//   12:00:01.250 COM1 > #1<0D>
//   12:00:01.252 COM1 < #1<0D><0A>ok0<0A><0D>
//
// Printable ASCII is written as text, every other byte (and "<" itself) as <hex>. A
// transaction ends when the tool sends again after a CR, or when the line has been quiet for
// kTraceQuietMs; its sent bytes are written first, then what came back, each line with the time
// of its first byte. Only line traffic is traced, nothing of the screen or the keys.
//
// A trace that cannot be written (disk full, /dev/full, a FIFO whose reader has gone or takes
// nothing for a second) stops there and keeps the reason; the tool goes on without it. A FIFO
// that nobody reads is not waited for at open: the trace is then stopped from the start. The
// file itself is the system's part (trace_file.h); the form and the grouping are shared.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/backend.h"
#include "platform/line_error.h"
#include "platform/trace_file.h"

namespace platform {

// Quiet time that ends a transaction: longer than an echo round trip at 1200 baud plus the
// drive's reply time, shorter than the scan's 200 ms probes apart.
constexpr int64_t kTraceQuietMs = 150;
// A record longer than this (a program listing, a stream of drive messages) is written out and
// a new line begun, so that every line stays readable.
constexpr size_t kTraceLineBytes = 64;

// The bytes in the trace's form: printable ASCII as text, others and "<" as <XX>.
std::string TraceText(const uint8_t* bytes, size_t n);
// Milliseconds since midnight as HH:MM:SS.mmm.
std::string TraceTime(int64_t timeOfDayMs);

class LineTrace {
 public:
  LineTrace() = default;
  LineTrace(const LineTrace&) = delete;
  LineTrace& operator=(const LineTrace&) = delete;
  ~LineTrace();

  // Creates (or empties) the file and writes the heading. False with a reason when the file
  // cannot be created at all; a write that fails (the heading too) stops the trace instead.
  bool Open(const std::string& path, std::string& error);
  // For tests: the lines go to a string instead of a file (no heading).
  void OpenInto(std::string* sink);
  bool Active() const { return file_.IsOpen() || sink_ != nullptr; }
  // The trace stopped because its file could not be written, and why.
  bool Failed() const { return failed_; }
  const TraceFailure& Failure() const { return failure_; }
  const std::string& Path() const { return path_; }

  // Bytes on port 0 (COM1) or 1 (COM2); monotonic time for the grouping, time of day for
  // the stamp.
  void Sent(int port, const uint8_t* bytes, size_t n, int64_t nowMs, int64_t timeOfDayMs);
  void Received(int port, const uint8_t* bytes, size_t n, int64_t nowMs, int64_t timeOfDayMs);
  // Writes out transactions that have gone quiet by nowMs.
  void Idle(int64_t nowMs);
  // When the next transaction goes quiet (max() when none is open): a wait should end then.
  int64_t QuietAtMs() const;
  // Writes out every transaction still open.
  void Flush();
  // Writes out everything still open (at exit) and closes the file.
  void Close();

 private:
  struct Record {
    std::string text;
    size_t bytes = 0;
    int64_t startTod = 0;
  };
  struct Port {
    Record sent, received;
    int64_t lastMs = 0;
    bool afterCr = false;  // the last byte sent was a CR: the next one begins a transaction
    bool Open() const { return sent.bytes > 0 || received.bytes > 0; }
  };
  void Append(Record& r, const uint8_t* bytes, size_t n, int64_t timeOfDayMs);
  void WritePort(int port);
  void WriteRecord(int port, char direction, Record& r);
  void Emit(const std::string& line);
  void Fail(const TraceFailure& why);

  std::array<Port, kSerialPorts> ports_;
  TraceFile file_;
  std::string* sink_ = nullptr;
  std::string path_;
  bool failed_ = false;
  TraceFailure failure_;
};

}  // namespace platform
