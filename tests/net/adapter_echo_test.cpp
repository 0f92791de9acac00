// --local-echo against the simulated drive behind an imitated two-wire RS-485 adapter (the
// pty server gives back every byte before the drive hears it): the link code on the real
// backend. Real time, well under a second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "platform/screen.h"
#include "platform/posix/terminal_backend.h"
#include "support/harness.h"
#include "sim/line.h"
#include "sim/pty_server.h"
#include "sim/sim_options.h"
#include "testkit/ser2net.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace {

class EchoingAdapter : public testing::Test {
 protected:
  void Connect(bool localEcho) {
    line_.AddDrive(1, 9600);
    pty_.SetAdapterEcho(true);
    std::string error;
    ASSERT_TRUE(pty_.Start(line_, "", error)) << error;
    backend_ = std::make_unique<platform::TerminalBackend>(pty_.DevicePath(), "");
    backend_->SetLocalEcho(localEcho);
    forward_ = std::make_unique<nettest::NoDisplayPauses>(*backend_);
    forward_->Install();
    testkit::StartModules(link_);
    link_.Port.Baud = 9600;
    drivelink::OpenComPort(link_);
    link_.DrivePresent = true;
  }
  void TearDown() override {
    ui::CloseAllWindows();
    drivelink::ResetComPort(link_);
    platform::Install(nullptr);
    backend_.reset();
    pty_.Stop();
  }
  sim::Line line_;
  sim::PtyServer pty_;
  std::unique_ptr<platform::TerminalBackend> backend_;
  std::unique_ptr<nettest::NoDisplayPauses> forward_;
  drivelink::LinkState link_;
};

TEST_F(EchoingAdapter, WithLocalEchoTheTransactionSeesTheDrivesEchoOnly) {
  Connect(true);
  pty_.WithLine([](sim::Line& l) { l.FindDrive(1)->SetValue("P41", "250"); });
  std::string value;
  ASSERT_EQ(drivelink::SendCommand(link_, "#1\r", true), drivelink::kDone);
  ASSERT_EQ(drivelink::QueryNumber(link_, "P41", value), drivelink::kDone);
  EXPECT_EQ(value.substr(0, 3), "250");
  ASSERT_EQ(drivelink::SendCommand(link_, "#P41=300\r", true), drivelink::kDone);
  std::string stored;
  pty_.WithLine([&stored](sim::Line& l) { stored = l.FindDrive(1)->Value("P41"); });
  EXPECT_EQ(stored.substr(0, 3), "300");
}

// The imitation is real: without the option the adapter's copy passes for the echo (it comes
// back at once, before the drive's), and the drive's echoes are then read as the reply.
TEST_F(EchoingAdapter, WithoutLocalEchoTheReplyIsLost) {
  Connect(false);
  pty_.WithLine([](sim::Line& l) { l.FindDrive(1)->SetValue("P41", "250"); });
  std::string value;
  drivelink::LinkStatus status = drivelink::QueryValue(link_, "P41", value);
  EXPECT_FALSE(status == drivelink::kDone && value.rfind("250", 0) == 0) << "status " << int(status) << " " << value;
}

TEST(SimOptions, AdapterEchoIsAnOptionOfVexaSim) {
  sim::SimOptions o;
  std::string error;
  ASSERT_TRUE(sim::ParseSimOptions({"--adapter-echo", "--baud", "1200"}, o, error)) << error;
  EXPECT_TRUE(o.adapterEcho);
  EXPECT_EQ(o.baud, 1200u);
  ASSERT_TRUE(sim::ParseSimOptions({}, o, error));
  EXPECT_FALSE(o.adapterEcho);
  EXPECT_NE(std::string(sim::kSimUsage).find("--adapter-echo"), std::string::npos);
}

}  // namespace
