// A running program's end message in real time, against a client that polls the way the tool's
// program editor does: each pass listens up to 20 ms for a message, then sends its status
// queries back to back, each one after looking for a waiting message first (these tests take
// real time, about twelve seconds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/pty_tool_end.h"
#include "sim/line.h"
#include "sim/pty_server.h"

namespace {

using sim_test::ToolEnd;

// The editor's pass: position, in-position flag, the four outputs, the inputs.
const std::vector<std::string> kPassQueries = {"#P51?\r",   "#P336?\r",  "#P1201?\r", "#P1202?\r",
                                               "#P1203?\r", "#P1204?\r", "#P1300?\r"};
constexpr int kListenMs = 20;

class Poller {
 public:
  explicit Poller(ToolEnd& tool) : tool_(tool) {}

  std::vector<std::string> messages;  // the messages taken, without their CR and LF
  std::vector<std::string> failures;  // transactions that went wrong, with what came instead

  // One pass of the editor while a program runs.
  void Pass() {
    if (tool_.Waiting(kListenMs)) TakeMessage();
    for (const std::string& q : kPassQueries) {
      if (!Transaction(q)) return;
    }
  }

  // A command as the tool's transaction sends it: a message that waits is taken first, other
  // waiting input dropped; then each character must come back as its echo before the next
  // goes; the reply ends with CR.
  bool Transaction(const std::string& command) {
    if (tool_.Waiting(0)) TakeMessage();
    while (tool_.Waiting(0)) tool_.Read(64, 1);
    for (char c : command) {
      tool_.Write(c);
      std::string echo = tool_.Read(1, 2000);
      if (echo != std::string(1, c)) {
        failures.push_back(command + " echo of '" + std::string(1, c) + "' came as '" + echo + "'");
        return false;
      }
    }
    std::string reply;
    while (reply.empty() || reply.back() != '\r') {
      std::string b = tool_.Read(1, 2000);
      if (b.empty()) {
        failures.push_back(command + " reply cut off after '" + reply + "'");
        return false;
      }
      reply += b;
    }
    return true;
  }

 private:
  // CR or LF begins a message, LF ends it; the tool drops any other first character.
  void TakeMessage() {
    std::string first = tool_.Read(1, 10);
    if (first != "\r" && first != "\n") return;
    std::string text;
    while (true) {
      // The tool reads the rest at one character per 200 ms: all of it has come by then.
      std::string b = tool_.Read(1, 200);
      if (b.empty()) {
        messages.push_back(text + " (torn)");
        return;
      }
      if (b == "\n") break;
      text += b;
    }
    messages.push_back(text);
  }

  ToolEnd& tool_;
};

TEST(PtyProgramMessage, EndMessagesArriveWholeWhileTheClientPollsBackToBack) {
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::PtyServer server;
  std::string error;
  ASSERT_TRUE(server.Start(line, "", error)) << error;
  ToolEnd tool(server.DevicePath(), B9600);
  ASSERT_TRUE(tool.ok());
  Poller poller(tool);
  ASSERT_TRUE(poller.Transaction("#1\r"));

  constexpr int kTrials = 20;
  int whole = 0;
  std::string report;
  for (int trial = 0; trial < kTrials; ++trial) {
    // A move of 100 ms plus 13 ms per trial at 1000 units/s with a ramp too steep to matter:
    // the program ends at a point of the polling pass (about 240 ms) that moves on each time.
    std::string distance = std::to_string(100 + 13 * trial);
    bool set = false;
    server.WithLine([&](sim::Line& l) {
      sim::Drive& d = *l.FindDrive(1);
      set = d.SetValue("P91", "1000") && d.SetValue("P138", "100000") && d.SetValue("P47", distance);
      d.SetProgram({"#e"});
    });
    ASSERT_TRUE(set);
    poller.messages.clear();
    poller.failures.clear();
    ASSERT_TRUE(poller.Transaction("#p0=1\r"));
    auto limit = sim_test::Clock::now() + std::chrono::seconds(3);
    while (poller.messages.empty() && poller.failures.empty() && sim_test::Clock::now() < limit) poller.Pass();
    bool ok = poller.failures.empty() && poller.messages == std::vector<std::string>{"Programm Ende"};
    if (ok) {
      ++whole;
    } else {
      report += "trial " + std::to_string(trial) + ":";
      for (const auto& m : poller.messages) report += " message '" + m + "'";
      for (const auto& f : poller.failures) report += " failed " + f;
      report += "\n";
      // Let a torn message run out before the next trial, as the tool's next transaction would.
      tool.Read(256, 300);
    }
  }
  EXPECT_EQ(whole, kTrials) << report;
  server.Stop();
}

}  // namespace
