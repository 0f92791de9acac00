// COM ports on a serial server in the network, through the system's real backend (no screen
// needed) and through the device itself: raw TCP and RFC 2217 against a fake server on the
// loopback address. The same cases on every system; these take real (short) time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "fake_server.h"
#include "platform/line_device.h"
#include "platform/system_backend.h"
#include "platform/term_clock.h"
#include "platform/wait_set.h"
#include "support/real_time.h"

namespace {

using nettest::FakeServer;
using platform::LineDevice;
using platform::LineError;
using platform::LineFailure;
using platform::SerialLine;
using platform::SystemBackend;

bool HasInputToWaitOn(const LineDevice& d) {
  platform::WaitSet set;
  return d.AddTo(set) != platform::WaitSet::kNone;
}

SerialLine Line(unsigned baud) {
  SerialLine l;
  l.baud = baud;
  return l;
}

std::unique_ptr<SystemBackend> Backend(const std::string& com1, const std::string& com2 = "") {
  return platform::MakeSystemBackend(com1, com2);
}

// What the backend's waits hand out until ms pass.
std::string ReadFor(SystemBackend& be, int ms) {
  std::string out;
  int64_t deadline = be.MonotonicMs() + ms;
  while (be.SerialWait(0, deadline)) {
    uint8_t buf[64];
    size_t n = be.SerialRead(0, buf, sizeof buf);
    out.append(reinterpret_cast<char*>(buf), n);
  }
  return out;
}

// Reads the device itself until it has want bytes or is lost, at most ms.
std::string DeviceRead(LineDevice& dev, size_t want, int ms = 2000) {
  std::string out;
  const int64_t end = platform::MonotonicNowMs() + ms;
  while (out.size() < want && !dev.Lost() && platform::MonotonicNowMs() < end) {
    uint8_t buf[64];
    size_t n = dev.Read(buf, sizeof buf);
    out.append(reinterpret_cast<char*>(buf), n);
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

std::unique_ptr<LineDevice> Device(const std::string& spec) {
  LineFailure failure;
  auto dev = platform::MakeLineDevice(spec, failure);
  EXPECT_NE(dev, nullptr) << spec << ": " << failure;
  return dev;
}

TEST(NetPort, RawTcpCarriesTheBytesAsTheyAre) {
  for (bool ipv6 : {false, true}) {
    FakeServer server({.telnet = false, .echo = true, .ipv6 = ipv6});
    if (!server.Listening()) {
      ASSERT_TRUE(ipv6) << "no IPv4 loopback";
      std::printf("no IPv6 loopback on this machine: [::1] not tried\n");
      continue;
    }
    SCOPED_TRACE(server.Spec());
    auto be = Backend(server.Spec());
    LineFailure error;
    ASSERT_TRUE(be->SerialOpen(0, Line(9600), error)) << error;
    const std::string sent = B({'#', '1', '\r', 0xFF, 0x00});
    for (char c : sent) be->SerialWrite(0, static_cast<uint8_t>(c));
    EXPECT_EQ(ReadFor(*be, 300), sent);
    EXPECT_EQ(server.Raw(), sent) << "no telnet on a raw port";
    be->SerialConfigure(0, Line(19200));
    EXPECT_EQ(server.Raw(), sent) << "a raw port has nothing to say about the rate";
  }
}

TEST(NetPort, Rfc2217NegotiatesBinaryAndSendsTheLineFormat) {
  FakeServer server({.telnet = true, .echo = true});
  auto dev = Device(server.Spec());
  ASSERT_NE(dev, nullptr);
  LineFailure error;
  ASSERT_TRUE(dev->Open(Line(9600), error)) << error;
  std::string raw = server.Raw();
  EXPECT_EQ(raw.substr(0, 9), B({255, 251, 0, 255, 253, 0, 255, 251, 44})) << "WILL/DO BINARY, WILL COM-PORT";
  EXPECT_EQ(Setting(server, 12), B({44, 12, 1})) << "stale input purged";
  EXPECT_EQ(Setting(server, 1), B({44, 1, 0, 0, 0x25, 0x80}));  // 9600
  EXPECT_EQ(Setting(server, 2), B({44, 2, 8}));
  EXPECT_EQ(Setting(server, 3), B({44, 3, 1}));
  EXPECT_EQ(Setting(server, 4), B({44, 4, 2}));
  EXPECT_EQ(Setting(server, 5), B({44, 5, 1})) << "no flow control";
  EXPECT_EQ(dev->Applied().baud, 9600u);

  // Every AssignCom reaches the remote port before the next byte goes out.
  server.Clear();
  SerialLine l = Line(38400);
  l.stopCode = 0;
  dev->Configure(l);
  EXPECT_EQ(Setting(server, 1), B({44, 1, 0, 0, 0x96, 0x00}));
  EXPECT_EQ(Setting(server, 4), B({44, 4, 1}));
  EXPECT_EQ(dev->Applied().baud, 38400u);

  // Data: IAC doubled on the way out and undoubled on the way back; CR alone.
  server.Clear();
  const std::string sent = B({'#', '\r', 0xFF, 'x'});
  for (char c : sent) dev->Write(static_cast<uint8_t>(c));
  EXPECT_EQ(DeviceRead(*dev, sent.size()), sent);
  EXPECT_EQ(server.Raw(), B({'#', '\r', 0xFF, 0xFF, 'x'})) << "CR is never CR NUL";
  EXPECT_EQ(server.Data(), sent);
}

TEST(NetPort, TheWaitEndsForDataAndNotForTelnetCommands) {
  FakeServer server({.telnet = true});
  auto be = Backend(server.Spec());
  LineFailure error;
  ASSERT_TRUE(be->SerialOpen(0, Line(9600), error)) << error;
  // A modem-state notice and a NOP: readable socket, no data.
  server.SendRaw(B({255, 250, 44, 107, 0x30, 255, 240, 255, 241}));
  int64_t start = be->MonotonicMs();
  EXPECT_FALSE(be->SerialWait(0, start + 150));
  EXPECT_GE(be->MonotonicMs() - start, 140);
  server.SendRaw(B({255, 255, 'k'}));
  EXPECT_EQ(ReadFor(*be, 300), B({0xFF, 'k'}));

  // A byte that comes while the wait blocks ends it then, not at its deadline.
  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.SendRaw("z");
  });
  start = be->MonotonicMs();
  EXPECT_TRUE(be->SerialWait(0, start + testing_support::kFarDeadlineMs));
  EXPECT_LT(be->MonotonicMs() - start, testing_support::kFarDeadlineMs) << "ended by the byte";
  sender.join();
  uint8_t c = 0;
  EXPECT_EQ(be->SerialRead(0, &c, 1), 1u);
  EXPECT_EQ(c, 'z');
}

TEST(NetPort, DroppedConnectionIsReportedOnceAndMadeAgainByAWrite) {
  FakeServer server({.telnet = true, .echo = true});
  auto be = Backend(server.Spec());
  LineFailure error;
  ASSERT_TRUE(be->SerialOpen(0, Line(19200), error)) << error;
  server.DropClient();
  EXPECT_FALSE(be->SerialWait(0, be->MonotonicMs() + 500));
  EXPECT_TRUE(be->SerialIsOpen(0)) << "the tool still has it open: a silent line";
  ASSERT_EQ(be->LostDevices().size(), 1u);
  EXPECT_EQ(be->LostDevices()[0].port, 0);
  EXPECT_EQ(be->LostDevices()[0].device, server.Spec());

  server.Clear();
  be->SerialWrite(0, '#');  // the transaction's first byte connects again
  EXPECT_EQ(server.Connections(), 2);
  EXPECT_EQ(ReadFor(*be, 300), "#");
  EXPECT_EQ(Setting(server, 1), B({44, 1, 0, 0, 0x4B, 0x00})) << "the new connection gets the rate in use";
  EXPECT_EQ(be->LostDevices().size(), 1u);
}

TEST(NetPort, ALostDeviceHasNothingToWaitOnUntilAWriteConnectsAgain) {
  FakeServer server({.telnet = false, .echo = true});
  auto dev = Device(server.Spec());
  ASSERT_NE(dev, nullptr);
  LineFailure error;
  ASSERT_TRUE(dev->Open(Line(9600), error)) << error;
  EXPECT_TRUE(HasInputToWaitOn(*dev)) << "something to wait on";
  ASSERT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));  // a raw port waits for no answer
  server.DropClient();
  DeviceRead(*dev, 1);
  ASSERT_TRUE(dev->Lost());
  EXPECT_TRUE(dev->IsOpen());
  EXPECT_FALSE(HasInputToWaitOn(*dev));
  EXPECT_TRUE(dev->TakeLostReport());
  EXPECT_FALSE(dev->TakeLostReport()) << "once per loss";
  dev->Write('a');  // the first write after a loss connects again
  EXPECT_FALSE(dev->Lost());
  EXPECT_TRUE(HasInputToWaitOn(*dev));
  EXPECT_EQ(DeviceRead(*dev, 1), "a");
  EXPECT_EQ(server.Connections(), 2);
  dev->Close();
  EXPECT_FALSE(dev->IsOpen());
  EXPECT_FALSE(HasInputToWaitOn(*dev));
}

TEST(NetPort, OpenFailuresNameTheReasonAndTheAddress) {
  uint16_t unused;
  {
    FakeServer gone({});
    unused = gone.Port();
  }  // nobody listens there any more
  std::string refused = "tcp:127.0.0.1:" + std::to_string(unused);
  auto be = Backend(refused, "rfc2217:127.0.0.1");
  LineFailure error;
  EXPECT_FALSE(be->SerialOpen(0, Line(9600), error));
  EXPECT_EQ(error.code, LineError::kRefused) << error;
  EXPECT_EQ(error.device, refused);
  EXPECT_FALSE(be->SerialIsOpen(0));
  EXPECT_FALSE(be->SerialOpen(1, Line(9600), error));
  EXPECT_EQ(error.code, LineError::kBadNetAddress) << error;
  EXPECT_EQ(error.device, "rfc2217:127.0.0.1");
  EXPECT_TRUE(be->LostDevices().empty());
}

// The names a network port is given: a device for a well-formed one (not yet connected: nothing
// to wait on), the malformed-address failure for the rest, whatever the system.
TEST(NetPort, NetworkNamesMakeANetworkDevice) {
  struct Case {
    const char* spec;
    bool ok;
  };
  const Case cases[] = {
      {"tcp:host:4001", true},
      {"rfc2217:192.168.0.7:2217", true},
      {"rfc2217:[::1]:2217", true},
      {"tcp:[fe80::1]:65535", true},
      {"tcp:host", false},
      {"rfc2217::4001", false},
      {"tcp:fe80::1:4001", false},  // an IPv6 host without brackets
      {"tcp:[::1]4001", false},
      {"tcp:host:0", false},
      {"tcp:host:65536", false},
      {"rfc2217:host:40x1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    LineFailure failure;
    auto dev = platform::MakeLineDevice(c.spec, failure);
    if (!c.ok) {
      EXPECT_EQ(dev, nullptr);
      EXPECT_EQ(failure.code, LineError::kBadNetAddress) << failure;
      continue;
    }
    ASSERT_NE(dev, nullptr) << failure;
    EXPECT_FALSE(dev->IsOpen());
    EXPECT_FALSE(HasInputToWaitOn(*dev));
  }
}

TEST(NetPort, AServerThatNeverConfirmsCostsOneWaitOnly) {
  FakeServer server({.telnet = true, .confirm = false});
  auto be = Backend(server.Spec());
  LineFailure error;
  // The device waits a second for a confirmation: the open takes one such wait, and the
  // configures after it none.
  constexpr int kOneWaitMs = 900;
  int64_t start = be->MonotonicMs();
  ASSERT_TRUE(be->SerialOpen(0, Line(9600), error)) << error;
  EXPECT_GE(be->MonotonicMs() - start, kOneWaitMs) << "waited for the confirmation once";
  start = be->MonotonicMs();
  be->SerialConfigure(0, Line(4800));
  be->SerialConfigure(0, Line(2400));
  EXPECT_LT(be->MonotonicMs() - start, kOneWaitMs) << "a configure waited for the confirmation again";
  EXPECT_TRUE(server.WaitFor([&] { return server.Settings().size() >= 15; }));
}

// A server that sends IAC WILL ECHO without pause and never reads: the set-up ends within its
// limit, the port opens (the server took the connection), and reads and writes of the data phase
// return, for raw TCP (where the flood is data) and RFC 2217 (where it is negotiation) alike.
TEST(NetPort, AServerFloodingOptionsCannotHoldTheSetUpOrTheReads) {
  for (bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "rfc2217" : "tcp");
    FakeServer server({.telnet = telnet, .flood = B({255, 251, 1}), .deaf = true});
    auto be = Backend(server.Spec());
    LineFailure error;
    ASSERT_TRUE(be->SerialOpen(0, Line(9600), error)) << error;
    for (int i = 0; i < 20; ++i) be->SerialWrite(0, '#');
    if (telnet) {
      EXPECT_EQ(ReadFor(*be, 300), "") << "negotiation is no data";
    } else {
      // Raw, the flood is data without end: one wait and one read of it.
      ASSERT_TRUE(be->SerialWait(0, be->MonotonicMs() + 2000));
      uint8_t buf[64];
      EXPECT_GT(be->SerialRead(0, buf, sizeof buf), 0u);
    }
    be->SerialConfigure(0, Line(4800));
    EXPECT_TRUE(server.WaitFor([&] { return server.FloodSent() > 0; }));
  }
}

}  // namespace
