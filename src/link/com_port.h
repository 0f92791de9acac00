// The serial streams ComIn / ComOut over the platform's serial device, and the receive ring.
#pragma once
#include <cstdint>
#include <string>

#include "platform/line_error.h"

#include "link/link_state.h"

namespace drivelink {

// Binds both streams to the port and programs the line format (8 data bits, parity letter,
// stop-bit code; the six rates of the divisor table).
void AssignCom(LinkState& link, uint16_t base, unsigned baud, int dataBits, char parity, int stopCode);
// The 8250's line control value: (dataBits - 5) + 4 * stopCode, plus 18h for parity "E" and
// 08h for "O" (nothing for any other letter). 07h with the tool's settings (8, "N", 1): eight
// data bits, no parity, two stop bits. AssignCom programs the line format this value stands for.
uint8_t LineControlValue(int dataBits, char parity, int stopCode);
// Opening a stream opens the device behind the port when it is not open yet; a device that
// cannot be opened is reported once per run in a window, and the line then stays silent.
void OpenComIn(LinkState& link);    // drops what the ring held
void OpenComOut(LinkState& link);
// The device stays open for the next binding; choosing the other port or ResetComPort
// releases it.
void CloseComIn(LinkState& link);
void CloseComOut(LinkState& link);

bool CharWaiting(LinkState& link);
uint8_t ReadChar(LinkState& link);          // 1Ah when nothing is waiting; never waits
void WriteChar(LinkState& link, uint8_t c);   // the character has left before the call returns

// When the line trace has stopped because its file cannot be written, tells the user once in a
// window. Called where no character wait runs: before a transaction, at the menu bar.
void ReportTraceFailure(const LinkState& link);

// Drops every character waiting and what the device has buffered (a bounded amount: a peer
// that sends without pause cannot keep it going). "while CharWaiting() ReadChar()" for input
// that is no answer to what comes next.
void DiscardReceived(LinkState& link);

// Waits until a character is waiting or the monotonic deadline passes. True when one is waiting.
bool WaitForReceived(LinkState& link, int64_t deadlineMs);

// The receive ring holds 4096 bytes; when it is full further bytes are dropped (the waiting
// ones are kept) and counted here, since the last OpenComIn.
uint64_t DroppedBytes(const LinkState& link);

// Whether the streams hold a device open; when the last open failed, its reason, shown to the
// user once in a window as well (in the words of OpenFailureText).
bool DeviceOpen(const LinkState& link);
const platform::LineFailure& DeviceOpenFailure(const LinkState& link);
// The reason in the user's words (CP437): the system's own words and the device after it.
std::string OpenFailureText(const platform::LineFailure& failure);
// Why the line trace stopped, in the user's words (CP437).
std::string TraceFailureText(const platform::TraceFailure& failure);

// What is said after the end about a device lost during the session (CP437), after the port's
// name and the device.
std::string LostDeviceText();

// Platform port index (0 = COM1 at 3F8h, 1 = COM2 at 2F8h) for a base address.
int PortForBase(uint16_t base);

// Closes the device the streams of link hold and puts them back as a fresh link has them.
void ResetComPort(LinkState& link);
}  // namespace drivelink
