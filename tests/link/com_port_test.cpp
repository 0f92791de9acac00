// The serial streams: the receive ring, the line format, devices that cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link_fixture.h"
#include "scripted_peer.h"

namespace linktest {
namespace {

using namespace drivelink;

class ComPort : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    h.vb.AttachPeer(0, &peer);
    h.link.Port.Baud = 38400;
    OpenComPort(h.link);
  }
  // Bytes sent by the far end from now on; waits until they have all arrived.
  void Receive(const std::string& bytes) {
    peer.SendAt(h.vb.NowUs() + 10, bytes);
    h.vb.Pause(static_cast<int>(bytes.size() / 3) + 20);  // 3.5 characters per ms at 38400
  }
  ScriptedPeer peer;
};

TEST_F(ComPort, EmptyRingReadsEofCharacter) {
  EXPECT_FALSE(CharWaiting(h.link));
  EXPECT_EQ(ReadChar(h.link), 0x1A);
  EXPECT_FALSE(CharWaiting(h.link));
  Receive("ab");
  EXPECT_TRUE(CharWaiting(h.link));
  EXPECT_EQ(ReadChar(h.link), 'a');
  EXPECT_EQ(ReadChar(h.link), 'b');
  EXPECT_EQ(ReadChar(h.link), 0x1A);
}

// A full ring keeps the 4096 oldest bytes and drops (and counts) what comes after them.
TEST_F(ComPort, OverflowKeepsTheOldestBytes) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>('A' + i % 23));
  Receive(bytes);
  EXPECT_TRUE(CharWaiting(h.link));
  EXPECT_EQ(DroppedBytes(h.link), 5000u - 4096u);
  std::string got;
  while (CharWaiting(h.link)) got.push_back(static_cast<char>(ReadChar(h.link)));
  EXPECT_EQ(got, bytes.substr(0, 4096));
  Receive("z");
  EXPECT_EQ(ReadChar(h.link), 'z');
  EXPECT_FALSE(CharWaiting(h.link)) << "the next byte is waiting alone";
}

TEST_F(ComPort, ExactlyFullRingLosesNothing) {
  std::string bytes(4096, 'q');
  Receive(bytes);
  EXPECT_EQ(DroppedBytes(h.link), 0u);
  size_t n = 0;
  while (CharWaiting(h.link)) n += ReadChar(h.link) == 'q';
  EXPECT_EQ(n, 4096u);
}

TEST_F(ComPort, OpeningComInDropsWhatWasWaiting) {
  Receive("stale");
  OpenComIn(h.link);
  EXPECT_FALSE(CharWaiting(h.link));
  Receive("x");
  EXPECT_EQ(ReadChar(h.link), 'x');
}

TEST_F(ComPort, WriteCharSendsAtOnce) {
  int64_t t0 = h.vb.NowUs();
  WriteChar(h.link, '#');
  EXPECT_EQ(h.vb.Sent(0), "#");
  EXPECT_EQ(peer.Received(), "#");
  EXPECT_GE(h.vb.NowUs() - t0, 11000000 / 38400) << "the character has left";
}

TEST_F(ComPort, WaitForReceivedBlocksUntilByteOrDeadline) {
  int64_t t0 = h.vb.NowMs();
  EXPECT_FALSE(WaitForReceived(h.link, t0 + 700));
  EXPECT_EQ(h.vb.NowMs(), t0 + 700);
  peer.SendAt(h.vb.NowUs() + 300000, "k");
  EXPECT_TRUE(WaitForReceived(h.link, h.vb.NowMs() + 1000));
  EXPECT_NEAR(static_cast<double>(h.vb.NowMs() - t0), 1000.0, 1.0);
  EXPECT_EQ(ReadChar(h.link), 'k');
  EXPECT_LT(h.vb.BusyWaitGuard(), 5);
}

// The line format programmed by the port settings; COM2 is the second device.
TEST_F(ComPort, SettingsChooseDeviceAndLineFormat) {
  EXPECT_EQ(h.vb.Line(0).baud, 38400u);
  EXPECT_EQ(h.vb.Line(0).dataBits, 8);
  EXPECT_EQ(h.vb.Line(0).parity, 'N');
  EXPECT_EQ(h.vb.Line(0).stopCode, 1);
  EXPECT_TRUE(h.vb.SerialIsOpen(0));

  h.link.Port.Base = 0x2F8;
  h.link.Port.Baud = 4800;
  OpenComPort(h.link);
  EXPECT_FALSE(h.vb.SerialIsOpen(0));
  EXPECT_TRUE(h.vb.SerialIsOpen(1));
  EXPECT_EQ(h.vb.Line(1).baud, 4800u);
  WriteChar(h.link, '#');
  EXPECT_EQ(h.vb.Sent(1), "#");
  EXPECT_EQ(h.vb.Sent(0), "");
}

// The line format is the one the line control value programs into the UART.
struct FormatRow {
  int dataBits;
  char parity;
  int stopCode;
  uint8_t lcr;
  platform::SerialLine line;  // baud 9600 throughout
};

// The row as ctest lists it.
void PrintTo(const FormatRow& c, std::ostream* os) {
  *os << c.dataBits << c.parity << c.stopCode;
}

class LineFormat : public ComPort, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(LineFormat, FromTheLineControlValue) {
  const FormatRow& row = GetParam();
  EXPECT_EQ(LineControlValue(row.dataBits, row.parity, row.stopCode), row.lcr);
  AssignCom(h.link, 0x3F8, 9600, row.dataBits, row.parity, row.stopCode);
  const platform::SerialLine& got = h.vb.Line(0);
  EXPECT_EQ(got.baud, 9600u);
  EXPECT_EQ(got.dataBits, row.line.dataBits);
  EXPECT_EQ(got.parity, row.line.parity);
  EXPECT_EQ(got.stopCode, row.line.stopCode);
}

INSTANTIATE_TEST_SUITE_P(
    Link, LineFormat,
    ::testing::Values(FormatRow{8, 'N', 1, 0x07, {9600, 8, 'N', 1}},   // the tool's settings, not 03h
                      FormatRow{7, 'E', 0, 0x1A, {9600, 7, 'E', 0}},
                      FormatRow{7, 'O', 0, 0x0A, {9600, 7, 'O', 0}},
                      FormatRow{7, 'N', 0, 0x02, {9600, 7, 'N', 0}},
                      FormatRow{8, 'e', 1, 0x07, {9600, 8, 'N', 1}},   // only a capital E or O
                      // Stop-bit code 2 adds 8, which the UART reads as parity enable (odd).
                      FormatRow{8, 'N', 2, 0x0B, {9600, 8, 'O', 0}}));

// The divisor table's rates; the link itself only uses 1200 to 38400.
TEST_F(ComPort, EveryRateOfTheDivisorTable) {
  for (unsigned rate : {110u, 150u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u}) {
    AssignCom(h.link, 0x3F8, rate, 8, 'N', 1);
    EXPECT_EQ(h.vb.Line(0).baud, rate);
  }
}

TEST_F(ComPort, RateOutsideTheTableKeepsTheLastSpeed) {
  h.link.Port.Baud = 1234;
  OpenComPort(h.link);
  EXPECT_EQ(h.vb.Line(0).baud, 38400u);
}

// A base address other than 3F8h or 2F8h has no UART behind it: nothing answers.
TEST_F(ComPort, UnknownBaseIsASilentLine) {
  h.link.Port.Base = 0;
  OpenComPort(h.link);
  h.link.DrivePresent = true;
  EXPECT_FALSE(h.vb.SerialIsOpen(0));
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kNoAnswer);
  EXPECT_EQ(h.vb.Sent(0), "");
  EXPECT_EQ(h.vb.Sent(1), "");
}

// A device that cannot be opened: the line stays silent and the user is told once, in a
// window that names the device and the reason.
TEST_F(ComPort, OpenFailureIsReportedOncePerDevice) {
  CloseComIn(h.link);
  CloseComOut(h.link);
  ResetComPort(h.link);
  h.vb.SetOpenFailure(0, {platform::LineError::kNotFound, "", "/dev/ttyUSB7"});
  Answer("x");
  OpenComPort(h.link);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_TRUE(waits[0].Has("COM1")) << waits[0].Dump();
  EXPECT_TRUE(waits[0].Has("Ger\x84t nicht gefunden (/dev/ttyUSB7)")) << waits[0].Dump();
  EXPECT_EQ(ui::TopLevel(), 0);

  OpenComPort(h.link);  // no second window (a key wait would find no answer)
  h.link.DrivePresent = true;
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kNoAnswer);
  EXPECT_EQ(waits.size(), 1u);

  h.vb.SetOpenFailure(1, {platform::LineError::kNoPermission, "", ""});
  h.link.Port.Base = 0x2F8;
  Answer("x");
  OpenComPort(h.link);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_TRUE(waits[1].Has("COM2"));

  // Once the device can be opened again, the next OpenComPort uses it.
  h.vb.SetOpenFailure(0, {});
  h.link.Port.Base = 0x3F8;
  OpenComPort(h.link);
  EXPECT_TRUE(h.vb.SerialIsOpen(0));
}

// The platform reports a code; the window's words are chosen here, with the system's own
// words and the device (both run-time texts, converted to CP437) after them.
TEST(OpenFailureText, EachCodeHasItsGermanTextAndTheRunTimeWordsFollow) {
  using platform::LineError;
  struct Case {
    platform::LineFailure failure;
    std::string text;
  };
  const Case cases[] = {
      {{LineError::kNotFound, "", ""}, "Ger\x84t nicht gefunden"},
      {{LineError::kNoPermission, "", "/dev/ttyS0"}, "Keine Berechtigung (/dev/ttyS0)"},
      {{LineError::kInUse, "", ""}, "Ger\x84t wird schon benutzt"},
      {{LineError::kNotSerial, "", ""}, "Kein serielles Ger\x84t"},
      {{LineError::kOwnTerminal, "", ""}, "Ger\x84t ist das eigene Terminal"},
      {{LineError::kCannotOpen, "Input/output error", "/dev/ttyUSB0"},
       "Ger\x84t kann nicht ge\x94" "ffnet werden: Input/output error (/dev/ttyUSB0)"},
      {{LineError::kBadNetAddress, "", "rfc2217:host"}, "Ung\x81ltige Netzadresse (rfc2217:host)"},
      {{LineError::kHostNotFound, "", ""}, "Rechner nicht gefunden"},
      {{LineError::kRefused, "", "tcp:10.0.0.1:4001"}, "Verbindung abgelehnt (tcp:10.0.0.1:4001)"},
      {{LineError::kNoAnswer, "", ""}, "Keine Antwort vom Rechner"},
      {{LineError::kUnreachable, "", ""}, "Rechner nicht erreichbar"},
      {{LineError::kCannotConnect, "Kein Speicher", ""}, "Verbindung nicht m\x94glich: Kein Speicher"},
      {{LineError::kNotAvailable, "", "COM3"}, "Auf diesem System noch nicht verf\x81gbar (COM3)"},
      {{LineError::kNoSuchPort, "", ""}, "Keine solche Schnittstelle"},
      {{LineError::kNoDevice, "", ""}, "Kein Ger\x84t angegeben"},
      {{LineError::kNotFound, "", "/dev/serial/by-id/usb-\xc3\x9c"}, "Ger\x84t nicht gefunden (/dev/serial/by-id/usb-\x9a)"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenFailureText(c.failure), c.text) << c.failure;
}

TEST(TraceFailureText, EachCodeHasItsGermanTextAndOtherReasonsAreTheSystemsWords) {
  using platform::TraceError;
  struct Case {
    platform::TraceFailure failure;
    std::string text;
  };
  const Case cases[] = {
      {{TraceError::kDiskFull, "", "/dev/full"}, "Datentr\x84ger voll"},
      {{TraceError::kFileTooLarge, "", ""}, "Datei zu gro\xe1"},
      {{TraceError::kNoReader, "", ""}, "kein Programm liest die FIFO"},
      {{TraceError::kReaderClosed, "", ""}, "das lesende Programm hat die FIFO geschlossen"},
      {{TraceError::kReaderStalled, "", ""}, "das lesende Programm nimmt nichts mehr an"},
      {{TraceError::kOther, "Input/output error", ""}, "Input/output error"},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceFailureText(c.failure), c.text) << c.text;
}

// Binding the streams again (every rate of the search) keeps the device open: a tty that is
// closed may drop DTR. A device that went away is opened again by the next OpenComPort.
TEST_F(ComPort, DeviceStaysOpenAndALostOneIsReopened) {
  h.vb.SetOpenFailure(0, {platform::LineError::kNotFound, "", ""});
  h.link.Port.Baud = 9600;
  OpenComPort(h.link);
  EXPECT_TRUE(h.vb.SerialIsOpen(0)) << "not closed and opened again";
  EXPECT_EQ(h.vb.Line(0).baud, 9600u);
  EXPECT_TRUE(waits.empty());

  h.vb.SetOpenFailure(0, {});
  h.vb.SerialClose(0);  // the adapter was pulled out
  peer.closing = "\nok0\n\r";
  h.link.DrivePresent = true;
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kNoAnswer);
  OpenComPort(h.link);
  EXPECT_TRUE(h.vb.SerialIsOpen(0));
  h.link.DrivePresent = true;
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kDone);
}

// The reset releases the device it holds; after the backend has been taken away (a fixture
// tearing down) there is nothing left to close, and the reset still forgets the streams.
TEST_F(ComPort, ResetReleasesTheDeviceAndNeedsNoBackend) {
  ASSERT_TRUE(h.vb.SerialIsOpen(0));
  ResetComPort(h.link);
  EXPECT_FALSE(h.vb.SerialIsOpen(0));

  OpenComPort(h.link);
  ASSERT_TRUE(h.vb.SerialIsOpen(0));
  platform::Install(nullptr);
  EXPECT_NO_THROW(ResetComPort(h.link));
  platform::Install(&h.vb);
  EXPECT_TRUE(h.vb.SerialIsOpen(0)) << "the removed backend's device is not touched";
  EXPECT_FALSE(CharWaiting(h.link)) << "the streams are closed";
}

}  // namespace
}  // namespace linktest
