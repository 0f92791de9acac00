// Ctrl+C in the middle of a command, and a command through a serial server in the network.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"
#include "testkit/ser2net.h"

namespace {

using clitest::Child;
using clitest::CliTest;
using clitest::Result;

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Interrupted while the parameters come in: exit 130, and no file, not even half of one.
TEST_F(CliTest, CtrlCDuringParamsReadLeavesNoFile) {
  Child child(Args({"params", "read", "drive.par"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) { return c.size() >= 10; }));
  child.Signal(SIGINT);
  Result r = child.Finish();
  EXPECT_EQ(r.signal, 0) << "ended by its own hand, not killed by the signal";
  EXPECT_EQ(r.exit, 130);
  EXPECT_EQ(r.err, "vexa: interrupted (SIGINT)\n");
  EXPECT_EQ(DirectoryEntries(dir_.Path()), std::vector<std::string>{}) << "no file and no temporary file";
}

// Interrupted during an upload: the drive is taken out of program mode again before the end.
TEST_F(CliTest, CtrlCDuringUploadLeavesProgramMode) {
  std::string file;
  for (int k = 1; k <= 99; ++k) file += "#p1031=0\r\n";
  dir_.Write("long.prg", file);
  WithDrive([](sim::Drive& d) { d.faults.byteDelayUs = 1000; });  // a slow drive: the upload takes seconds
  Child child(Args({"program", "upload", "long.prg"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) {
    return std::count(c.begin(), c.end(), "#p1031=0") >= 3;
  }));
  bool programMode = false;
  WithDrive([&](sim::Drive& d) { programMode = d.ProgramMode(); });
  ASSERT_TRUE(programMode);
  child.Signal(SIGINT);
  Result r = child.Finish();
  EXPECT_EQ(r.exit, 130) << r.err;
  // How far it got: the lines stored before the interrupt and the one in progress.
  EXPECT_NE(r.err.find("vexa: interrupted (SIGINT): sent "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" of 99 program lines, line "), std::string::npos) << r.err;
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), "#p0=0") << r.err;
  EXPECT_LT(std::count(c.begin(), c.end(), "#p1031=0"), 99) << "the upload did not go on";
  WithDrive([&](sim::Drive& d) { programMode = d.ProgramMode(); });
  EXPECT_FALSE(programMode);
}

// Interrupted while the tool waits for the start's acknowledgement (the drive has started the
// program but sends none; the wait lasts at least a second): the program is stopped again.
TEST_F(CliTest, CtrlCDuringProgramStartStopsTheProgram) {
  WithDrive([](sim::Drive& d) {
    d.SetProgram({"#p1031=1", "#D=60000", "#p1031=0"});
    d.faults.closingReply = "";  // no acknowledgement of the start
    d.faults.faultSkip = 1;      // the address command is answered
    d.faults.faultTimes = 1;
  });
  Child child(Args({"program", "start"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) {
    return std::count(c.begin(), c.end(), "#p0=1") == 1;
  }));
  child.Signal(SIGINT);
  Result r = child.Finish();
  EXPECT_EQ(r.exit, 130) << r.err;
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), "#s") << r.err;
  bool running = true;
  WithDrive([&](sim::Drive& d) { running = d.ProgramRunning(); });
  EXPECT_FALSE(running);
}

// params read through a real ser2net with RFC 2217: the rate goes to the server's port, the file
// is the one a local port gives.
TEST_F(CliTest, ParamsReadThroughRfc2217) {
  if (nettest::FindSer2net().empty())
    GTEST_SKIP() << "ser2net is not installed (Debian package ser2net): the network serial tests need it";
  WithDrive([](sim::Drive& d) { ASSERT_TRUE(d.SetValue("P41", "4321")); });
  nettest::Ser2net ser2net;
  std::string error;
  ASSERT_TRUE(ser2net.Start("rfc2217", pty_.DevicePath(), "9600n81", dir_.Path(), error)) << error;
  const std::string spec = "rfc2217:127.0.0.1:" + std::to_string(ser2net.Port());
  Result net = VexaRaw({"--com1", spec, "--baud", std::to_string(kBaud), "params", "read", "-"});
  ser2net.Stop();
  EXPECT_EQ(net.exit, 0) << net.err << ser2net.Log();
  Result local = Vexa({"params", "read", "-"});
  EXPECT_EQ(local.exit, 0) << local.err;
  EXPECT_EQ(net.out, local.out);
  EXPECT_NE(net.out.find("P41=4321.0000\r\n"), std::string::npos) << net.out;
}

}  // namespace
