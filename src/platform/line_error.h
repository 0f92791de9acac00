// Why a serial line could not be opened, as a code and the system's own words: the platform
// does not know the user's language, the screens and the commands choose the text.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

namespace platform {

enum class LineError : uint8_t {
  kNone,
  kNoSuchPort,      // neither COM1 nor COM2
  kNoDevice,        // no device named for the port
  kBadNetAddress,   // tcp:/rfc2217: that is no HOST:PORT
  kNotFound,        // no such device (or it went away while being opened)
  kNoPermission,
  kInUse,           // locked by another program, or somebody's terminal
  kNotSerial,       // a file, a directory, anything but a tty
  kOwnTerminal,     // the terminal the tool itself runs in
  kCannotOpen,      // any other reason: see reason
  kHostNotFound,
  kRefused,
  kNoAnswer,        // the host did not answer in time
  kUnreachable,
  kCannotConnect,   // any other reason: see reason
  kNotAvailable,    // this system has no device of the kind yet
};

struct LineFailure {
  LineError code = LineError::kNone;
  std::string reason;  // the system's words (UTF-8) for kCannotOpen and kCannotConnect
  std::string device;  // the device as named for the port (UTF-8), where it is known
};

// Why the line trace stopped: its file could not be written.
enum class TraceError : uint8_t {
  kNone,
  kDiskFull,
  kFileTooLarge,
  kNoReader,       // a FIFO nobody reads
  kReaderClosed,   // the FIFO's reader went away
  kReaderStalled,  // the FIFO's reader takes nothing
  kNotAFile,       // a tty, a COM port or another device: refused at open, before anything is written
  kOther,          // see reason
};

struct TraceFailure {
  TraceError code = TraceError::kNone;
  std::string reason;  // the system's words (UTF-8) for kOther
  std::string path;    // the trace file as given (UTF-8)
};

// A device that went away during the session; the tool tells the user after the end.
struct LostDevice {
  int port = -1;       // 0 = COM1, 1 = COM2
  std::string device;  // the device as given (UTF-8)
};

// The code's name, the reason and the device, for logs and test messages.
std::string Describe(const LineFailure& failure);
std::ostream& operator<<(std::ostream& out, const LineFailure& failure);

}  // namespace platform
