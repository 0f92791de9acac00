// The serial streams ComIn / ComOut on the platform's serial device, and the receive ring.
//
// On the PC the ring was filled by the UART's receive interrupt. Here the device's bytes are
// moved into the ring whenever the program looks at the line (CharWaiting, ReadChar, a wait),
// which is the same thing as seen from the program: bytes that have arrived are waiting.
#include "link/com_port.h"

#include <algorithm>
#include <array>
#include <string>

#include "link/transaction_view.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/texts.h"

namespace drivelink {
namespace {

constexpr size_t kRingSize = ComStreams::kRingSize;
constexpr uint8_t kNothing = 0x1A;  // what ReadChar yields on an empty ring
// One look at the device reads at most this much. A line at its fastest delivers a few bytes
// per millisecond; a network peer can send faster than the bytes are taken, and an unbounded
// read (or a "drain while anything is waiting") would then never end.
constexpr size_t kPumpLimit = 2 * kRingSize;
// Dropping stale input reads on further: a long report or listing that has all arrived is gone
// as a whole, a peer that does not stop is cut off here.
constexpr size_t kDiscardLimit = 16 * kRingSize;


// The divisor table of the 8250: divisor = 115200 / rate. A rate outside it has no divisor;
// then the line keeps the speed it was last programmed with.
bool RateInTable(unsigned baud) {
  switch (baud) {
    case 110: case 150: case 300: case 600: case 1200: case 2400:
    case 4800: case 9600: case 19200: case 38400:
      return true;
    default:
      return false;
  }
}

// Moves what the device has received into the ring. When the ring is full the further bytes
// are dropped and counted: the oldest waiting bytes are kept.
void Pump(ComStreams& s) {
  if (!s.inOpen || s.devicePort < 0) return;
  auto& be = platform::Current();
  uint8_t buf[512];
  for (size_t taken = 0; taken < kPumpLimit;) {
    size_t n = be.SerialRead(s.devicePort, buf, sizeof buf);
    taken += n;
    for (size_t i = 0; i < n; ++i) {
      if (s.count == kRingSize) {
        ++s.dropped;
        continue;
      }
      s.ring[s.head] = buf[i];
      s.head = (s.head + 1) % kRingSize;
      ++s.count;
    }
    if (n < sizeof buf) break;
  }
}

// What the device has buffered is read and dropped, at most limit bytes.
void DropDeviceInput(ComStreams& s, size_t limit) {
  if (s.devicePort < 0) return;
  uint8_t buf[512];
  auto& be = platform::Current();
  for (size_t taken = 0; taken < limit;) {
    size_t n = be.SerialRead(s.devicePort, buf, sizeof buf);
    taken += n;
    if (n < sizeof buf) break;
  }
}

// The device behind the port could not be opened: the line stays silent, and the user is told
// once per device and run why.
void ReportOpenFailure(LinkState& link, int port, const std::string& reason) {
  auto& s = link.streams;
  if (s.reported[port]) return;
  s.reported[port] = true;
  CurrentView(link).PortOpenFailed(port, reason);
}

// Both streams share one device. It stays open while the streams are closed and bound again
// (as the UART stayed powered while it was reprogrammed): closing a tty may drop DTR, which
// resets some adapters. It is released when the other port is chosen and by ResetComPort; a
// device that could not be opened is tried again by the next open.
void OpenDevice(LinkState& link) {
  auto& s = link.streams;
  auto& be = platform::Current();
  int port = PortForBase(s.base);
  if (s.devicePort >= 0 && s.devicePort != port) {
    be.SerialClose(s.devicePort);
    s.devicePort = -1;
  }
  if (port < 0) return;
  if (s.devicePort == port && be.SerialIsOpen(port)) return;
  platform::LineFailure failure;
  if (be.SerialOpen(port, s.line, failure)) {
    s.devicePort = port;
    s.openFailure = {};
    return;
  }
  s.devicePort = -1;
  s.openFailure = failure;
  ReportOpenFailure(link, port, OpenFailureText(failure));
}

}  // namespace

int PortForBase(uint16_t base) {
  if (base == 0x3F8) return 0;
  if (base == 0x2F8) return 1;
  return -1;  // no UART there: a line where nothing answers
}

uint8_t LineControlValue(int dataBits, char parity, int stopCode) {
  int value = (dataBits - 5) + 4 * stopCode;
  if (parity == 'E') value += 0x18;
  if (parity == 'O') value += 0x08;
  return static_cast<uint8_t>(value);
}

void AssignCom(LinkState& link, uint16_t base, unsigned baud, int dataBits, char parity, int stopCode) {
  auto& s = link.streams;
  s.base = base;
  if (RateInTable(baud)) s.line.baud = baud;
  // The format is what the UART makes of the line control value: bits 0-1 word length - 5,
  // bit 2 the stop-bit select, bit 3 parity enable, bit 4 even parity.
  const uint8_t lcr = LineControlValue(dataBits, parity, stopCode);
  s.line.dataBits = (lcr & 0x03) + 5;
  s.line.stopCode = (lcr >> 2) & 1;
  s.line.parity = !(lcr & 0x08) ? 'N' : (lcr & 0x10) ? 'E' : 'O';
  int port = PortForBase(base);
  if (port >= 0) platform::Current().SerialConfigure(port, s.line);
}

void ReportTraceFailure(const LinkState& link) {
  platform::TraceFailure failure;
  if (platform::Current().TakeTraceFailure(failure))
    CurrentView(link).TraceStopped(cp437::FromUtf8(failure.path) + ": " + TraceFailureText(failure));
}

std::string TraceFailureText(const platform::TraceFailure& failure) {
  using platform::TraceError;
  switch (failure.code) {
    case TraceError::kNone: return {};
    case TraceError::kDiskFull: return std::string(texts::Tx(texts::txt::kTraceDiskFull));
    case TraceError::kFileTooLarge: return std::string(texts::Tx(texts::txt::kTraceFileTooLarge));
    case TraceError::kNoReader: return std::string(texts::Tx(texts::txt::kTraceNoReader));
    case TraceError::kReaderClosed: return std::string(texts::Tx(texts::txt::kTraceReaderClosed));
    case TraceError::kReaderStalled: return std::string(texts::Tx(texts::txt::kTraceReaderStalled));
    case TraceError::kNotAFile: return std::string(texts::Tx(texts::txt::kTraceNotAFile));
    case TraceError::kOther: break;
  }
  return cp437::FromUtf8(failure.reason);  // the system's own words
}

std::string LostDeviceText() { return std::string(texts::Tx(texts::txt::kDeviceLost)); }

void OpenComIn(LinkState& link) {
  ReportTraceFailure(link);
  auto& s = link.streams;
  OpenDevice(link);
  s.inOpen = true;
  // Whatever the ring still held is dropped, and so is what the device had buffered before.
  s.head = s.tail = s.count = 0;
  s.dropped = 0;
  DropDeviceInput(s, kDiscardLimit);
}

void OpenComOut(LinkState& link) {
  OpenDevice(link);
  link.streams.outOpen = true;
}

void CloseComIn(LinkState& link) { link.streams.inOpen = false; }

void CloseComOut(LinkState& link) { link.streams.outOpen = false; }

bool CharWaiting(LinkState& link) {
  Pump(link.streams);
  return link.streams.count > 0;
}

uint8_t ReadChar(LinkState& link) {
  auto& s = link.streams;
  if (s.count == 0) Pump(s);
  if (s.count == 0) return kNothing;
  uint8_t c = s.ring[s.tail];
  s.tail = (s.tail + 1) % kRingSize;
  --s.count;
  return c;
}

void WriteChar(LinkState& link, uint8_t c) {
  auto& s = link.streams;
  if (!s.outOpen || s.devicePort < 0) return;  // nothing to send it to
  platform::Current().SerialWrite(s.devicePort, c);
}

bool WaitForReceived(LinkState& link, int64_t deadlineMs) {
  auto& s = link.streams;
  if (s.count > 0) return true;
  auto& be = platform::Current();
  if (!s.inOpen || s.devicePort < 0) {
    // A silent line: nothing can arrive before the deadline.
    int64_t now = be.MonotonicMs();
    if (now < deadlineMs) be.Pause(static_cast<int>(deadlineMs - now));
    return false;
  }
  // The wait itself tells whether the device has something, so it is not read before it.
  bool readable = be.SerialWait(s.devicePort, deadlineMs);
  Pump(s);
  if (s.count > 0) return true;
  if (readable) {
    // Readable but nothing came (a device that hung up): silent until the deadline.
    int64_t now = be.MonotonicMs();
    if (now < deadlineMs) be.Pause(static_cast<int>(deadlineMs - now));
  }
  return false;
}

void DiscardReceived(LinkState& link) {
  auto& s = link.streams;
  s.head = s.tail = s.count = 0;
  if (s.inOpen) DropDeviceInput(s, kDiscardLimit);
}

uint64_t DroppedBytes(const LinkState& link) { return link.streams.dropped; }

bool DeviceOpen(const LinkState& link) { return link.streams.devicePort >= 0; }
const platform::LineFailure& DeviceOpenFailure(const LinkState& link) { return link.streams.openFailure; }

std::string OpenFailureText(const platform::LineFailure& failure) {
  using platform::LineError;
  std::string text;
  switch (failure.code) {
    case LineError::kNone: break;
    case LineError::kNoSuchPort: text = texts::Tx(texts::txt::kOpenNoSuchPort); break;
    case LineError::kNoDevice: text = texts::Tx(texts::txt::kOpenNoDevice); break;
    case LineError::kBadNetAddress: text = texts::Tx(texts::txt::kOpenBadNetAddress); break;
    case LineError::kNotFound: text = texts::Tx(texts::txt::kOpenNotFound); break;
    case LineError::kNoPermission: text = texts::Tx(texts::txt::kOpenNoPermission); break;
    case LineError::kInUse: text = texts::Tx(texts::txt::kOpenInUse); break;
    case LineError::kNotSerial: text = texts::Tx(texts::txt::kOpenNotSerial); break;
    case LineError::kOwnTerminal: text = texts::Tx(texts::txt::kOpenOwnTerminal); break;
    case LineError::kCannotOpen: text = texts::Tx(texts::txt::kOpenCannotOpen); break;
    case LineError::kHostNotFound: text = texts::Tx(texts::txt::kOpenHostNotFound); break;
    case LineError::kRefused: text = texts::Tx(texts::txt::kOpenRefused); break;
    case LineError::kNoAnswer: text = texts::Tx(texts::txt::kOpenNoAnswer); break;
    case LineError::kUnreachable: text = texts::Tx(texts::txt::kOpenUnreachable); break;
    case LineError::kCannotConnect: text = texts::Tx(texts::txt::kOpenCannotConnect); break;
    case LineError::kNotAvailable: text = texts::Tx(texts::txt::kOpenNotAvailable); break;
  }
  // The system's words and the device name are run-time texts: converted here. A reason beside a
  // text of its own (the holder of a lock file) stands after a colon.
  if (!failure.reason.empty() && !text.empty() && text.back() != ' ') text += ": ";
  text += cp437::FromUtf8(failure.reason);
  if (!failure.device.empty()) text += " (" + cp437::FromUtf8(failure.device) + ")";
  return text;
}

void ResetComPort(LinkState& link) {
  auto& s = link.streams;
  // Without a backend the device is gone with the one that opened it: nothing to close.
  if (s.devicePort >= 0 && platform::Installed()) platform::Current().SerialClose(s.devicePort);
  s = ComStreams{};
}

}  // namespace drivelink
