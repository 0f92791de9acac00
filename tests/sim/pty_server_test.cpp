// The simulated line served in real time on a pseudo-terminal (these tests take real time).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "sim/line.h"
#include "sim/pty_server.h"
#include "pty_tool_end.h"

namespace {

using sim_test::Clock;
using sim_test::ToolEnd;

TEST(PtyServer, EchoAndAnswerArrivePacedAtTheLineRate) {
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::PtyServer server;
  std::string error;
  ASSERT_TRUE(server.Start(line, "", error)) << error;
  ToolEnd tool(server.DevicePath(), B9600);
  ASSERT_TRUE(tool.ok());
  auto t0 = Clock::now();
  std::string echoes;
  for (char c : std::string("#1\r")) {
    auto sent = Clock::now();
    tool.Write(c);
    echoes += tool.Read(1, 2000);
    // Out and back: two character times of 1.146 ms at 9600 baud.
    EXPECT_GE(Clock::now() - sent, std::chrono::microseconds(2000));
  }
  EXPECT_EQ(echoes, "#1\r");
  std::string reply = tool.Read(6, 2000);
  auto total = Clock::now() - t0;
  EXPECT_EQ(reply, "\nok0\n\r");
  // 3 characters each way, 6 reply characters and the 1 ms reply latency: about 11.3 ms.
  EXPECT_GE(total, std::chrono::microseconds(11000));
  EXPECT_LT(total, std::chrono::milliseconds(1500));
  server.Stop();
}

TEST(PtyServer, WrongRateGetsNothingRightRateAnswers) {
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::PtyServer server;
  std::string error;
  ASSERT_TRUE(server.Start(line, "", error)) << error;
  {
    ToolEnd tool(server.DevicePath(), B4800);
    ASSERT_TRUE(tool.ok());
    tool.Write('#');
    EXPECT_EQ(tool.Read(1, 200), "");
  }
  ToolEnd tool(server.DevicePath(), B9600);  // a second open after the first was closed
  tool.Write('#');
  EXPECT_EQ(tool.Read(1, 2000), "#");
}

TEST(PtyServer, KeepsTheLinkAndRemovesItAtStop) {
  char tmpl[] = "/tmp/vexa-sim-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string link = dir + "/com1";
  sim::Line line;
  line.AddDrive(1);
  {
    sim::PtyServer server;
    std::string error;
    ASSERT_TRUE(server.Start(line, link, error)) << error;
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(server.DevicePath(), target);
    ToolEnd tool(link, B9600);
    tool.Write('#');
    EXPECT_EQ(tool.Read(1, 2000), "#");
    // A message put in from another thread goes out without any traffic from the tool.
    server.WithLine([](sim::Line& l) { l.FindDrive(1)->SendMessage("Halt"); });
    EXPECT_EQ(tool.Read(6, 2000), "\rHalt\n");
  }  // the destructor stops the server
  struct stat st;
  EXPECT_NE(lstat(link.c_str(), &st), 0);
  rmdir(dir.c_str());
}

// Control lines arrive on a pipe while the line is served: each is answered on the answer pipe,
// a line may come in pieces, and the end of one control input leaves the drives and the other
// input working.
TEST(PtyServer, ControlInputsChangeTheDrivesWhileServing) {
  int first[2], second[2], answers[2];
  ASSERT_EQ(pipe(first), 0);
  ASSERT_EQ(pipe(second), 0);
  ASSERT_EQ(pipe(answers), 0);
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::PtyServer server;
  server.SetControl({first[0], second[0]}, answers[1], [](sim::Line& l, const std::string& text) {
    l.FindDrive(1)->faults.silent = text == "quiet";
    return "did " + text + "\n";
  });
  std::string error;
  ASSERT_TRUE(server.Start(line, "", error)) << error;
  ToolEnd tool(server.DevicePath(), B9600);
  ASSERT_TRUE(tool.ok());
  ToolEnd answer("/dev/fd/" + std::to_string(answers[0]), B9600);

  ASSERT_EQ(write(first[1], "qui", 3), 3);
  ASSERT_EQ(write(first[1], "et\n", 3), 3);
  EXPECT_EQ(answer.Read(9, 2000), "did quiet");
  tool.Write('#');
  EXPECT_EQ(tool.Read(1, 300), "");

  close(first[1]);  // the end of this input: the drives go on, the other input still counts
  ASSERT_EQ(write(second[1], "talk\n", 5), 5);
  EXPECT_EQ(answer.Read(10, 2000), "\ndid talk\n");
  tool.Write('#');
  EXPECT_EQ(tool.Read(1, 2000), "#");
  server.Stop();
  for (int fd : {first[0], second[0], second[1], answers[0], answers[1]}) close(fd);
}

// A line too long for a command is handed on once, cut; its rest is not taken for a command.
TEST(PtyServer, ControlLineTooLongIsOneLine) {
  int input[2], answers[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(answers), 0);
  sim::Line line;
  line.AddDrive(1, 9600);
  sim::PtyServer server;
  server.SetControl({input[0]}, answers[1], [](sim::Line&, const std::string& text) {
    return std::to_string(text.size()) + " " + text.substr(0, 5) + "\n";
  });
  std::string error;
  ASSERT_TRUE(server.Start(line, "", error)) << error;
  ToolEnd answer("/dev/fd/" + std::to_string(answers[0]), B9600);
  std::string text = std::string(6000, 'x') + "\nquiet\n";
  ASSERT_EQ(write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // Answers come in order: an answer to the rest would stand between these two.
  EXPECT_EQ(answer.Read(19, 2000), "4096 xxxxx\n5 quiet\n");
  server.Stop();
  for (int fd : {input[0], input[1], answers[0], answers[1]}) close(fd);
}

// A link that a running server holds is refused to a second one, whose own start then leaves
// the first's link alone; once the first has stopped (removing its link and lock) the link is
// free again. A link left behind by a server that was killed, with its lock file, is taken over.
TEST(PtyServer, LinkOfARunningServerIsRefusedAndOnlyOnesOwnIsRemoved) {
  char tmpl[] = "/tmp/vexa-sim-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, link = dir + "/com1";
  auto target = [&] {
    char buf[256] = {};
    return readlink(link.c_str(), buf, sizeof buf - 1) > 0 ? std::string(buf) : std::string("<none>");
  };
  sim::Line line;
  line.AddDrive(1);
  auto first = std::make_unique<sim::PtyServer>();
  std::string error;
  ASSERT_TRUE(first->Start(line, link, error)) << error;
  const std::string firstDevice = first->DevicePath();
  {
    sim::PtyServer second;
    EXPECT_FALSE(second.Start(line, link, error));
    EXPECT_EQ(error, link + ": held by a running vexa-sim");
    EXPECT_EQ(target(), firstDevice);
  }
  EXPECT_EQ(target(), firstDevice) << "the refused server removed the first one's link";
  first.reset();
  EXPECT_EQ(target(), "<none>");

  // Left behind: the link to a device that is gone and the lock file nobody holds.
  ASSERT_EQ(symlink("/dev/pts/999999", link.c_str()), 0);
  const int stale = open((link + ".lock").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(stale, 0);
  close(stale);
  {
    sim::PtyServer again;
    ASSERT_TRUE(again.Start(line, link, error)) << error;
    EXPECT_EQ(target(), again.DevicePath());
  }
  struct stat st;
  EXPECT_NE(lstat(link.c_str(), &st), 0);
  EXPECT_NE(lstat((link + ".lock").c_str(), &st), 0);
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "something was left in the directory";
}

TEST(PtyServer, RefusesToReplaceARegularFile) {
  char tmpl[] = "/tmp/vexa-sim-test-XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  sim::Line line;
  line.AddDrive(1);
  sim::PtyServer server;
  std::string error;
  EXPECT_FALSE(server.Start(line, tmpl, error));
  EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
  struct stat st;
  EXPECT_EQ(lstat(tmpl, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  unlink(tmpl);
}

}  // namespace
