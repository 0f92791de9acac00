// A serial server that sends without pause: the tool holds it with TCP's flow control instead
// of taking everything into memory, loses nothing of what it takes, and the terminal still
// answers Esc. Real time on the loopback; every wait is bounded and waits on what happens.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/terminal_mode.h"
#include "fake_server.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "platform/net/net_address.h"
#include "platform/net/net_device.h"
#include "platform/screen.h"
#include "platform/term_clock.h"
#include "platform/wait_set.h"
#include "platform/posix/terminal_backend.h"
#include "ui/window_stack.h"

namespace {

const std::string kGarbage = "garbage*";

struct FloodCase {
  const char* name;
  bool telnet;
};
void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class Flood : public testing::TestWithParam<FloodCase> {
 protected:
  nettest::FakeServer::Options ServerOptions() const {
    nettest::FakeServer::Options o;
    o.telnet = GetParam().telnet;
    o.flood = kGarbage;
    return o;
  }
};

// Waits up to ms for the device's input and looks at what fired, as the backend's waits do.
void LookOnce(platform::NetDevice& dev, int ms) {
  platform::WaitSet set;
  const platform::WaitSet::Entry entry = dev.AddTo(set);
  if (set.Wait(platform::MonotonicNowMs() + ms)) dev.TakeEvents(set.Events(entry));
}

// Looks at the device whenever it is readable, without taking any data out.
void LookFor(platform::NetDevice& dev, int ms) {
  const int64_t end = platform::MonotonicNowMs() + ms;
  while (platform::MonotonicNowMs() < end) LookOnce(dev, 10);
}

TEST_P(Flood, TheInboxStaysBoundedTheSenderIsHeldAndNothingIsLost) {
  nettest::FakeServer server(ServerOptions());
  platform::NetAddress address;
  std::string error;
  ASSERT_TRUE(platform::ParseNetAddress(server.Spec(), address, error)) << error;
  platform::NetDevice dev;
  platform::LineFailure failure;
  ASSERT_TRUE(dev.Open(address, platform::SerialLine{9600, 8, 'N', 1}, failure)) << failure;
  ASSERT_TRUE(server.WaitFor([&] { return server.FloodSent() > 0; }));

  // Every buffer on the way fills at loopback speed, and then the server is held: a full inbox
  // stops the reading, and TCP the server. Looked at until the count stands still for 300 ms (on
  // a busy machine the filling takes longer); a device that went on reading never gets there.
  uint64_t held = server.FloodSent();
  bool stood = false;
  for (int look = 0; look < 20 && !stood; ++look) {
    LookFor(dev, 300);
    const uint64_t now = server.FloodSent();
    stood = now == held;
    held = now;
  }
  EXPECT_TRUE(stood) << "a full inbox must stop the reading, so that TCP holds the server";
  EXPECT_TRUE(dev.Buffered());

  // What is taken out is the server's text, in order: nothing dropped or doubled in the queues.
  std::string got;
  uint8_t buf[700];
  const int64_t end = platform::MonotonicNowMs() + 10000;
  while (got.size() < 300000 && platform::MonotonicNowMs() < end) {
    size_t n = dev.Read(buf, sizeof buf);
    if (n == 0) {
      LookOnce(dev, 50);
      continue;
    }
    got.append(reinterpret_cast<const char*>(buf), n);
  }
  ASSERT_GE(got.size(), 300000u);
  // The room made by reading reaches the server through TCP's window: its thread goes on when it
  // next runs, which on a busy machine is not at once.
  EXPECT_TRUE(server.WaitFor([&] { return server.FloodSent() > held; }, 5000))
      << "reading lets the server go on";
  // The start was cut by the flush at open: the text is checked from the first "*" on.
  size_t start = got.find('*');
  ASSERT_NE(start, std::string::npos);
  for (size_t i = start; i < got.size(); ++i)
    ASSERT_EQ(got[i], kGarbage[(i - start + kGarbage.size() - 1) % kGarbage.size()]) << "at byte " << i;
}

// The tool on a pseudo-terminal with COM1 on the flooding server: Esc in the terminal screen
// ends it after at most two drains of about four seconds, as on a drive that talks without pause.
// (Raw TCP only: below the device both kinds share the same queues, tested above.)
TEST(FloodTerminal, TerminalScreenAnswersEsc) {
  nettest::FakeServer::Options options;
  options.flood = kGarbage;
  nettest::FakeServer server(options);
  int master = -1, slave = -1;
  char name[128];
  struct winsize ws {};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, &ws), 0);
  setenv("TERM", "xterm-256color", 1);
  std::atomic<bool> stop{false};
  std::thread drain([&] {  // what the tool draws: read away, so that its writes never block
    char buf[4096];
    while (!stop) {
      struct pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && read(master, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) {
      std::fprintf(stderr, "the terminal screen did not end within 60 s of Esc during a flood\n");
      std::_Exit(1);
    }
  });

  int64_t escAt = 0, endedAt = 0;
  {
    platform::TerminalBackend be(server.Spec(), "", name);
    be.Start();
    platform::Install(&be);
    console::Reset();
    ui::InitWindowStack();
    drivelink::LinkState link;
    drivelink::LinkDefaults(link);
    drivelink::OpenComPort(link);
    std::thread typist([&] {
      server.WaitFor([&] { return server.FloodSent() > 1000000; }, 10000);
      // The Esc comes once the flood has gone on for another megabyte, which the server sends
      // only as the tool reads it: the tool is in its passes, most of which is draining. Where
      // the Esc lands in a pass does not decide the test: the bound below holds for any.
      const uint64_t first = server.FloodSent();
      server.WaitFor([&] { return server.FloodSent() > first + 1000000; }, 10000);
      escAt = platform::MonotonicNowMs();
      ASSERT_EQ(write(master, "\x1b", 1), 1);
    });
    app::TerminalMode(link);
    endedAt = platform::MonotonicNowMs();
    typist.join();
    drivelink::ResetComPort(link);
    platform::Install(nullptr);
    be.Stop();
  }
  done = true;
  watchdog.join();
  stop = true;
  drain.join();
  close(master);
  close(slave);
  EXPECT_GT(server.FloodSent(), 1000000u);
  // Up to a whole drain before the Esc is looked at, then the pause and the last drain: 8.2 s
  // on the clock; a slow machine gets some seconds more.
  EXPECT_LT(endedAt - escAt, 12000) << "Esc took " << endedAt - escAt << " ms";
}

INSTANTIATE_TEST_SUITE_P(Servers, Flood,
                         testing::Values(FloodCase{"RawTcp", false}, FloodCase{"Rfc2217", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
