// A network serial server that sends IAC WILL ECHO without pause and never reads: a command on it
// ends by itself (RFC 2217: no drive answers; raw TCP: the flood is a wrong echo), and SIGINT,
// SIGTERM or SIGHUP end it at once with 130, 143 or 129, in the connection's set-up as in the
// waits after it (raw TCP has no set-up to speak of: there a silent server keeps the tool waiting).
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "cli_fixture.h"
#include "net/fake_server.h"

namespace clitest {
namespace {

struct FloodRow {
  const char* name;
  bool telnet;
  bool flood;  // else the server sends nothing at all
  int signal;  // 0: none, the command ends by itself
  int exit;
};

void PrintTo(const FloodRow& c, std::ostream* os) { *os << c.name; }

const FloodRow kRows[] = {
    {"Rfc2217EndsByItself", true, true, 0, 3},
    {"TcpEndsByItself", false, true, 0, 1},
    {"Rfc2217Interrupt", true, true, SIGINT, 130},
    {"Rfc2217Terminate", true, true, SIGTERM, 143},
    {"Rfc2217HangUp", true, true, SIGHUP, 129},
    {"SilentRfc2217Terminate", true, false, SIGTERM, 143},
    {"SilentTcpTerminate", false, false, SIGTERM, 143},
};

class FloodingServer : public ::testing::TestWithParam<FloodRow> {
 protected:
  testing_support::ScratchDir dir_;
};

TEST_P(FloodingServer, CommandEndsAndSignalsAreHeard) {
  const FloodRow& row = GetParam();
  nettest::FakeServer server({.telnet = row.telnet, .flood = row.flood ? std::string("\xff\xfb\x01") : "", .deaf = true});
  ASSERT_TRUE(server.Listening());
  Child child({"--com1", server.Spec(), "--baud", "9600", "--address", "1", "get", "P41"}, dir_.Path());
  if (row.signal != 0) {
    // The tool has connected (and is being flooded): somewhere in the set-up or just after it.
    ASSERT_TRUE(server.WaitFor([&] { return server.Connections() > 0 && (!row.flood || server.FloodSent() > 0); }, 20000));
    child.Signal(row.signal);
  }
  Result r = child.Finish(60000);
  EXPECT_EQ(r.exit, row.exit) << r.err;
  if (row.signal != 0) {
    EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cli, FloodingServer, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace clitest
