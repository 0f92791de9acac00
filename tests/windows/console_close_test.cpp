// A console closed while a jog runs (Windows gives the control handler about five seconds): the
// waits end as on a hang-up, the jog's stop reaches the drive, and only then does the handler
// let the process go. Wine on a Unix terminal ends the process without the event, so the event
// is given to the handler here as the system would, from a thread of its own.
#include "platform/windows/console_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <windows.h>

#include "app/app.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "manual/jog_keys.h"
#include "manual/jog_state.h"
#include "platform/motion_stop.h"
#include "sim/inprocess_line.h"
#include "sim/line.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace {

TEST(WindowsConsoleClose, ClosedConsoleStopsARunningJogBeforeTheProcessEnds) {
  sim::Line line;
  line.AddDrive(1, 9600);
  {
    platform::ConsoleBackend backend("Simulation", "");
    backend.UseDevice(0, std::make_unique<sim::InProcessLine>(line));
    platform::Install(&backend);
    app::ResetModules();
    drivelink::LinkState link;  // the test's own; the stop holds it until StopMotion below
    ui::InitWindowStack();
    ui::InitCursor();
    ui::InitKeyReader();
    ui::InitMenu();
    drivelink::LinkDefaults(link);
    link.Port.Baud = 9600;
    drivelink::OpenComPort(link);
    link.DrivePresent = true;
    backend.StartHeadless();
    ASSERT_EQ(drivelink::SendCommandNow(link, "#1\r", 2000), drivelink::kDone);
    ASSERT_EQ(drivelink::SendCommandNow(link, "#p1031=1\r", 2000), drivelink::kDone);
    manual::detail::ScreenState state;
    state.SlowLeftOn = true;  // as F3 leaves it
    manual::UpdateMotionStop(link, state);
    ASSERT_TRUE(platform::MotionStopSet());

    std::atomic<bool> handlerReturned{false};
    bool handled = false;
    std::thread closer([&] {
      handled = platform::ConsoleControlEvent(CTRL_CLOSE_EVENT);
      handlerReturned = true;
    });
    // What main does: its waits end on the event, it stops the jog, gives the console back.
    int signal = 0;
    try {
      for (int i = 0; i < 500 && signal == 0; ++i) backend.Pause(20);
    } catch (const platform::Terminated& t) {
      signal = t.signal;
    }
    EXPECT_EQ(signal, 1) << "a closed console ends the tool as a hang-up (exit 129)";
    EXPECT_FALSE(handlerReturned) << "the process would end with the jog still running";
    platform::StopMotion();
    EXPECT_FALSE(platform::MotionStopSet());
    backend.Stop();
    closer.join();
    EXPECT_TRUE(handled);
    drivelink::ResetComPort(link);
    platform::Install(nullptr);
  }  // the device closed: the line's record is complete
  const auto& commands = line.Commands();
  auto jog = std::find(commands.begin(), commands.end(), "#p1031=1");
  ASSERT_NE(jog, commands.end());
  EXPECT_NE(std::find(jog, commands.end(), "#p1031=0"), commands.end()) << "the jog was not stopped";
}

}  // namespace
