// The network ports end to end: a simulated drive on a pseudo-terminal, served by a real
// ser2net on 127.0.0.1, and the tool's link code on the real backend (no terminal needed).
// Real time: a few seconds.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "platform/screen.h"
#include "platform/posix/terminal_backend.h"
#include "sim/line.h"
#include "sim/pty_server.h"
#include "support/harness.h"
#include "testkit/ser2net.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace {

using nettest::Ser2net;

class Ser2netLine : public testing::Test {
 protected:
  // A drive at `baud` behind ser2net in `mode`, its port starting at `format`.
  void Serve(unsigned baud, const std::string& mode, const std::string& format) {
    if (nettest::FindSer2net().empty())
      GTEST_SKIP() << "ser2net is not installed (Debian package ser2net): the network serial tests need it";
    line_.AddDrive(1, baud);
    std::string error;
    ASSERT_TRUE(pty_.Start(line_, "", error)) << error;
    ASSERT_TRUE(ser2net_.Start(mode, pty_.DevicePath(), format, dir_.Path(), error)) << error;
    std::string spec = (mode == "raw" ? "tcp" : "rfc2217") + std::string(":127.0.0.1:") + std::to_string(ser2net_.Port());
    backend_ = std::make_unique<platform::TerminalBackend>(spec, "");
    forward_ = std::make_unique<nettest::NoDisplayPauses>(*backend_);
    forward_->Install();
    testkit::StartModules(link_);
  }
  void TearDown() override {
    if (!backend_) return;
    ui::CloseAllWindows();
    drivelink::ResetComPort(link_);
    platform::Install(nullptr);
    backend_.reset();
    ser2net_.Stop();
    pty_.Stop();
  }

  testing_support::ScratchDir dir_;
  sim::Line line_;
  sim::PtyServer pty_;
  Ser2net ser2net_;
  std::unique_ptr<platform::TerminalBackend> backend_;
  std::unique_ptr<nettest::NoDisplayPauses> forward_;
  drivelink::LinkState link_;
};

// The drive answers at 19200 only; ser2net's port starts at 9600. The scan's rate changes reach
// the remote port, so the drive is found at its own rate.
TEST_F(Ser2netLine, ScanFindsTheDriveThroughRfc2217AtItsBaudRate) {
  Serve(19200, "rfc2217", "9600n81");
  if (IsSkipped()) return;
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n1\r\n\r\n[Interface Parameter]\r\n$3F8\r\n");
  EXPECT_EQ(drivelink::ScanDrives(link_), 0) << ser2net_.Log();
  EXPECT_EQ(link_.Port.Baud, 19200u);
  ASSERT_EQ(link_.DriveCount, 1);
  EXPECT_EQ(link_.DriveList[1], 1);
  EXPECT_EQ(link_.DrivePresent, 1);
  EXPECT_EQ(backend_->SerialApplied(0).baud, 19200u) << "the server confirmed the rate";
  EXPECT_TRUE(backend_->LostDevices().empty());
}

TEST_F(Ser2netLine, ParameterReadThroughRawTcp) {
  Serve(9600, "raw", "9600n81");
  if (IsSkipped()) return;
  pty_.WithLine([](sim::Line& l) { l.FindDrive(1)->SetValue("P41", "1234.5"); });
  link_.Port.Baud = 9600;
  drivelink::OpenComPort(link_);
  link_.DrivePresent = true;
  std::string value;
  ASSERT_EQ(drivelink::QueryValue(link_, "P41", value), drivelink::kDone);
  std::string want;
  pty_.WithLine([&want](sim::Line& l) { want = l.FindDrive(1)->Value("P41"); });
  EXPECT_EQ(value, want);
  EXPECT_NE(want.find("1234.5"), std::string::npos) << want;
  ASSERT_EQ(drivelink::QueryNumber(link_, "P42", value), drivelink::kDone);
  EXPECT_FALSE(value.empty());
}

}  // namespace
