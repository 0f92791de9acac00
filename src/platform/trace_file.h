// The file under the line trace: created or emptied at open, every write on disk at once. Each
// system provides its own (posix/trace_file.cpp, windows/trace_file.cpp); what is written and
// when is the trace's (line_trace.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/line_error.h"

namespace platform {

class TraceFile {
 public:
  TraceFile() = default;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile() { Close(); }

  // Creates (or empties) the file. False with error ("path: why") when it cannot be created at
  // all. True with stopped.code set when it is there but can take nothing from the start (a
  // FIFO that nobody reads): the file is then not open.
  bool Open(const std::string& path, std::string& error, TraceFailure& stopped);
  bool IsOpen() const { return handle_ != kClosed; }
  // Writes all n bytes before it returns. False with why (code, and the system's words for
  // kOther) when they cannot be written; the file is closed then.
  bool Write(const char* bytes, size_t n, TraceFailure& why);
  void Close();

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t handle_ = kClosed;  // the system's descriptor or handle
};

}  // namespace platform
