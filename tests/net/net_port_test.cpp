// COM ports on a serial server in the network, through the real backend (no terminal needed):
// raw TCP and RFC 2217 against a fake server on 127.0.0.1. These take real (short) time.
#include <gtest/gtest.h>

#include <string>

#include "fake_server.h"
#include "platform/cp437.h"
#include "platform/posix/terminal_backend.h"

namespace {

using nettest::FakeServer;
using platform::SerialLine;
using platform::TerminalBackend;

SerialLine Line(unsigned baud) {
  SerialLine l;
  l.baud = baud;
  return l;
}

std::string ReadFor(TerminalBackend& be, int ms) {
  std::string out;
  int64_t deadline = be.MonotonicMs() + ms;
  while (be.SerialWait(0, deadline)) {
    uint8_t buf[64];
    size_t n = be.SerialRead(0, buf, sizeof buf);
    out.append(reinterpret_cast<char*>(buf), n);
  }
  return out;
}

std::string B(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(static_cast<char>(x));
  return s;
}

// The last COM-PORT-OPTION command `command` the server got, empty when none.
std::string Setting(FakeServer& server, int command) {
  std::string found;
  for (const std::string& s : server.Settings())
    if (s.size() >= 2 && s[0] == 44 && s[1] == command) found = s;
  return found;
}

TEST(NetPort, RawTcpCarriesTheBytesAsTheyAre) {
  FakeServer server({.telnet = false, .echo = true});
  TerminalBackend be(server.Spec(), "");
  platform::LineFailure error;
  ASSERT_TRUE(be.SerialOpen(0, Line(9600), error)) << error;
  const std::string sent = B({'#', '1', '\r', 0xFF, 0x00});
  for (char c : sent) be.SerialWrite(0, static_cast<uint8_t>(c));
  EXPECT_EQ(ReadFor(be, 300), sent);
  EXPECT_EQ(server.Raw(), sent) << "no telnet on a raw port";
  be.SerialConfigure(0, Line(19200));
  EXPECT_EQ(server.Raw(), sent) << "a raw port has nothing to say about the rate";
}

TEST(NetPort, Rfc2217NegotiatesBinaryAndSendsTheLineFormat) {
  FakeServer server({.telnet = true, .echo = true});
  TerminalBackend be(server.Spec(), "");
  platform::LineFailure error;
  ASSERT_TRUE(be.SerialOpen(0, Line(9600), error)) << error;
  std::string raw = server.Raw();
  EXPECT_EQ(raw.substr(0, 9), B({255, 251, 0, 255, 253, 0, 255, 251, 44})) << "WILL/DO BINARY, WILL COM-PORT";
  EXPECT_EQ(Setting(server, 12), B({44, 12, 1})) << "stale input purged";
  EXPECT_EQ(Setting(server, 1), B({44, 1, 0, 0, 0x25, 0x80}));  // 9600
  EXPECT_EQ(Setting(server, 2), B({44, 2, 8}));
  EXPECT_EQ(Setting(server, 3), B({44, 3, 1}));
  EXPECT_EQ(Setting(server, 4), B({44, 4, 2}));
  EXPECT_EQ(Setting(server, 5), B({44, 5, 1})) << "no flow control";
  EXPECT_EQ(be.SerialApplied(0).baud, 9600u);

  // Every AssignCom reaches the remote port before the next byte goes out.
  server.Clear();
  SerialLine l = Line(38400);
  l.stopCode = 0;
  be.SerialConfigure(0, l);
  EXPECT_EQ(Setting(server, 1), B({44, 1, 0, 0, 0x96, 0x00}));
  EXPECT_EQ(Setting(server, 4), B({44, 4, 1}));
  EXPECT_EQ(be.SerialApplied(0).baud, 38400u);

  // Data: IAC doubled on the way out and undoubled on the way back; CR alone.
  server.Clear();
  const std::string sent = B({'#', '\r', 0xFF, 'x'});
  for (char c : sent) be.SerialWrite(0, static_cast<uint8_t>(c));
  EXPECT_EQ(ReadFor(be, 300), sent);
  EXPECT_EQ(server.Raw(), B({'#', '\r', 0xFF, 0xFF, 'x'})) << "CR is never CR NUL";
  EXPECT_EQ(server.Data(), sent);
}

TEST(NetPort, TelnetCommandsAloneDoNotEndTheWait) {
  FakeServer server({.telnet = true});
  TerminalBackend be(server.Spec(), "");
  platform::LineFailure error;
  ASSERT_TRUE(be.SerialOpen(0, Line(9600), error)) << error;
  // A modem-state notice and a NOP: readable socket, no data.
  server.SendRaw(B({255, 250, 44, 107, 0x30, 255, 240, 255, 241}));
  int64_t start = be.MonotonicMs();
  EXPECT_FALSE(be.SerialWait(0, start + 150));
  EXPECT_GE(be.MonotonicMs() - start, 140);
  server.SendRaw(B({255, 255, 'k'}));
  EXPECT_EQ(ReadFor(be, 300), B({0xFF, 'k'}));
}

TEST(NetPort, DroppedConnectionIsReportedOnceAndMadeAgainByAWrite) {
  FakeServer server({.telnet = true, .echo = true});
  TerminalBackend be(server.Spec(), "");
  platform::LineFailure error;
  ASSERT_TRUE(be.SerialOpen(0, Line(19200), error)) << error;
  server.DropClient();
  EXPECT_FALSE(be.SerialWait(0, be.MonotonicMs() + 500));
  EXPECT_TRUE(be.SerialLost(0));
  EXPECT_TRUE(be.SerialIsOpen(0)) << "the tool still has it open: a silent line";
  ASSERT_EQ(be.LostDevices().size(), 1u);
  EXPECT_EQ(be.LostDevices()[0].port, 0);
  EXPECT_EQ(be.LostDevices()[0].device, server.Spec());

  server.Clear();
  be.SerialWrite(0, '#');  // the transaction's first byte connects again
  EXPECT_FALSE(be.SerialLost(0));
  EXPECT_EQ(server.Connections(), 2);
  EXPECT_EQ(ReadFor(be, 300), "#");
  EXPECT_EQ(Setting(server, 1), B({44, 1, 0, 0, 0x4B, 0x00})) << "the new connection gets the rate in use";
  EXPECT_EQ(be.LostDevices().size(), 1u);
}

TEST(NetPort, OpenFailuresNameTheReasonAndTheAddress) {
  uint16_t unused;
  {
    FakeServer gone({});
    unused = gone.Port();
  }  // nobody listens there any more
  std::string refused = "tcp:127.0.0.1:" + std::to_string(unused);
  TerminalBackend be(refused, "rfc2217:127.0.0.1");
  platform::LineFailure error;
  EXPECT_FALSE(be.SerialOpen(0, Line(9600), error));
  EXPECT_EQ(error.code, platform::LineError::kRefused) << error;
  EXPECT_EQ(error.device, refused);
  EXPECT_FALSE(be.SerialIsOpen(0));
  EXPECT_FALSE(be.SerialOpen(1, Line(9600), error));
  EXPECT_EQ(error.code, platform::LineError::kBadNetAddress) << error;
  EXPECT_EQ(error.device, "rfc2217:127.0.0.1");
  EXPECT_TRUE(be.LostDevices().empty());
}

TEST(NetPort, AServerThatNeverConfirmsCostsOneWaitOnly) {
  FakeServer server({.telnet = true, .confirm = false});
  TerminalBackend be(server.Spec(), "");
  platform::LineFailure error;
  int64_t start = be.MonotonicMs();
  ASSERT_TRUE(be.SerialOpen(0, Line(9600), error)) << error;
  EXPECT_GE(be.MonotonicMs() - start, 900) << "waited for the confirmation once";
  start = be.MonotonicMs();
  be.SerialConfigure(0, Line(4800));
  be.SerialConfigure(0, Line(2400));
  EXPECT_LT(be.MonotonicMs() - start, 200);
  EXPECT_TRUE(server.WaitFor([&] { return server.Settings().size() >= 15; }));
}

}  // namespace
