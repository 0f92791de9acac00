// The serial streams ComIn / ComOut on the platform's serial device, and the receive ring.
//
// On the PC the ring was filled by the UART's receive interrupt. Here the device's bytes are
// moved into the ring whenever the program looks at the line (CharWaiting, ReadChar, a wait),
// which is the same thing as seen from the program: bytes that have arrived are waiting.
#include "link/com_port.h"

#include <algorithm>
#include <array>
#include <string>

#include "link/link_text.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/window_stack.h"

namespace drivelink {
namespace {

constexpr size_t kRingSize = 4096;
constexpr uint8_t kNothing = 0x1A;  // what ReadChar yields on an empty ring

struct ComPortState {
  uint16_t base = 0x3F8;
  platform::SerialLine line;
  bool inOpen = false;
  bool outOpen = false;
  int devicePort = -1;          // platform port the streams hold open, -1 none
  bool reported[2] = {false, false};  // open failure already shown for this device
  std::array<uint8_t, kRingSize> ring{};
  size_t head = 0;   // next free slot
  size_t tail = 0;   // next byte to take
  size_t count = 0;  // bytes waiting; the ring is full at kRingSize
  uint64_t dropped = 0;
};

ComPortState& S() {
  static ComPortState state;
  return state;
}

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
void Pump() {
  auto& s = S();
  if (!s.inOpen || s.devicePort < 0) return;
  auto& be = platform::Current();
  uint8_t buf[512];
  for (;;) {
    size_t n = be.SerialRead(s.devicePort, buf, sizeof buf);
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

// The device behind the port could not be opened: the line stays silent, and the user is told
// once per device and run why.
void ReportOpenFailure(int port, const std::string& reason) {
  auto& s = S();
  if (s.reported[port]) return;
  s.reported[port] = true;
  ui::OpenWindow(11, 9, 70, 14, 0x74, 0x74, ui::SingleFrame(), "Schnittstelle");
  std::string device = port == 0 ? "COM1" : "COM2";
  console::WriteLine(device + std::string(" kann nicht geöffnet werden:"_cp));
  console::WriteLine(reason.substr(0, 56));
  console::Write("Weiter ohne Antrieb - Taste drücken"_cp);
  WaitAnyKey();
  ui::CloseWindow();
}

// Both streams share one device; it is opened by the first stream that opens.
void OpenDevice() {
  auto& s = S();
  int port = PortForBase(s.base);
  if (s.devicePort >= 0 && s.devicePort != port) {
    platform::Current().SerialClose(s.devicePort);
    s.devicePort = -1;
  }
  if (port < 0 || s.devicePort == port) return;
  auto& be = platform::Current();
  std::string error;
  if (be.SerialIsOpen(port) || be.SerialOpen(port, s.line, error)) {
    s.devicePort = port;
    be.SerialConfigure(port, s.line);
    return;
  }
  ReportOpenFailure(port, error);
}

void CloseDeviceIfUnused() {
  auto& s = S();
  if (s.inOpen || s.outOpen || s.devicePort < 0) return;
  platform::Current().SerialClose(s.devicePort);
  s.devicePort = -1;
}

}  // namespace

int PortForBase(uint16_t base) {
  if (base == 0x3F8) return 0;
  if (base == 0x2F8) return 1;
  return -1;  // no UART there: a line where nothing answers
}

void AssignCom(uint16_t base, unsigned baud, int dataBits, char parity, int stopCode) {
  auto& s = S();
  s.base = base;
  if (RateInTable(baud)) s.line.baud = baud;
  s.line.dataBits = dataBits;
  s.line.parity = (parity == 'E' || parity == 'O') ? parity : 'N';
  s.line.stopCode = stopCode;
  int port = PortForBase(base);
  if (port >= 0) platform::Current().SerialConfigure(port, s.line);
}

void OpenComIn() {
  auto& s = S();
  OpenDevice();
  s.inOpen = true;
  // Whatever the ring still held is dropped, and so is what the device had buffered before.
  s.head = s.tail = s.count = 0;
  s.dropped = 0;
  if (s.devicePort >= 0) {
    uint8_t buf[512];
    auto& be = platform::Current();
    while (be.SerialRead(s.devicePort, buf, sizeof buf) == sizeof buf) {
    }
  }
}

void OpenComOut() {
  OpenDevice();
  S().outOpen = true;
}

void CloseComIn() {
  S().inOpen = false;
  CloseDeviceIfUnused();
}

void CloseComOut() {
  S().outOpen = false;
  CloseDeviceIfUnused();
}

bool CharWaiting() {
  Pump();
  return S().count > 0;
}

uint8_t ReadChar() {
  auto& s = S();
  if (s.count == 0) Pump();
  if (s.count == 0) return kNothing;
  uint8_t c = s.ring[s.tail];
  s.tail = (s.tail + 1) % kRingSize;
  --s.count;
  return c;
}

void WriteChar(uint8_t c) {
  auto& s = S();
  if (!s.outOpen || s.devicePort < 0) return;  // nothing to send it to
  platform::Current().SerialWrite(s.devicePort, c);
}

bool WaitForReceived(int64_t deadlineMs) {
  auto& s = S();
  auto& be = platform::Current();
  for (;;) {
    Pump();
    if (s.count > 0) return true;
    int64_t now = be.MonotonicMs();
    if (now >= deadlineMs) return false;
    if (!s.inOpen || s.devicePort < 0) {
      be.Pause(static_cast<int>(deadlineMs - now));  // a silent line: nothing can arrive
      return false;
    }
    if (be.SerialWait(s.devicePort, deadlineMs)) {
      Pump();
      if (s.count > 0) return true;
      // Readable but nothing came (a device that hung up): it stays silent until the deadline.
      now = be.MonotonicMs();
      if (now < deadlineMs) be.Pause(static_cast<int>(deadlineMs - now));
      return false;
    }
  }
}

uint64_t DroppedBytes() { return S().dropped; }

void ResetComPort() {
  auto& s = S();
  if (s.devicePort >= 0) {
    try {
      platform::Current().SerialClose(s.devicePort);
    } catch (...) {
    }
  }
  s = ComPortState{};
}

}  // namespace drivelink
