// The jog screen reached the way a user reaches it: start-up with the drive search, "Manuell"
// on the bar, a jog, Esc, and back to the bar.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "app/app.h"
#include "link/queries.h"
#include "platform/motion_stop.h"
#include "platform/system_backend.h"
#include "sim/line.h"
#include "support/harness.h"
#include "ui/window_stack.h"

namespace jog_test {
namespace {

// Steps run whenever the program blocks for a key and the script is empty.
class JogFromMenu : public ::testing::Test {
 protected:
  JogFromMenu() {
    h.vb.OnKeysExhausted = [this] {
      if (steps.empty()) return;
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
    };
  }
  testing_support::Harness h;
  sim::Drive& drive = h.line.AddDrive(1, 9600);
  std::deque<std::function<void()>> steps;
};

TEST_F(JogFromMenu, ManuellOpensTheScreenAndEscReturnsToTheBar) {
  steps.push_back([&] { h.vb.Keys(" "); });   // splash
  steps.push_back([&] { h.vb.Keys("1"); });   // search the drive
  steps.push_back([&] {
    h.vb.Keys("M");
    h.vb.KeyDelay(1000);
    h.vb.ExtendedKey(0x42);  // F8 first: a stop, harmless
    h.vb.KeyDelay(1000);
    h.vb.ExtendedKey(0x57);  // Shift+F4: fast right until the next key
    h.vb.KeyDelay(1500);
    h.vb.Keys(" ");
    h.vb.KeyDelay(1000);
    h.vb.Keys("\x1b" "nn");
  });
  steps.push_back([&] {
    EXPECT_GT(drive.Position(), 0) << "moved right";
    EXPECT_TRUE(drive.Standing());
    EXPECT_FALSE(h.ScreenHas("Antrieb Nr.")) << "the jog screen is closed";
    EXPECT_EQ(ui::TopLevel(), 0);
    h.vb.ExtendedKey(0x4B);  // Left, Left: back to "File"
    h.vb.ExtendedKey(0x4B);
    h.vb.Keys("\rE\r");      // File, Ende
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_TRUE(steps.empty());
  std::vector<std::string> jog;
  for (const auto& c : h.line.Commands())
    if (c.rfind("#p1031", 0) == 0 || c == "#s") jog.push_back(c);
  EXPECT_EQ(jog, (std::vector<std::string>{"#s", "#p1031=8", "#p1031=0"}));
}

// A signal while a jog runs ends Main by the exception; the tool's end then stops the jog
// through the stop the screen left, on the screens' link, which outlives Main for this.
TEST_F(JogFromMenu, AJogCutShortBySignalIsStoppedAfterMainHasUnwound) {
  steps.push_back([&] { h.vb.Keys(" "); });  // splash
  steps.push_back([&] { h.vb.Keys("1"); });  // search the drive
  steps.push_back([&] {
    h.vb.Keys("M");
    h.vb.KeyDelay(1000);
    h.vb.ExtendedKey(0x3D);  // F3: slow left, on until F3 again
    // SIGTERM while the screen's cycle runs with the jog on, as the waits deliver it.
    h.vb.At(h.vb.NowMs() + 3000, [&] {
      EXPECT_FALSE(drive.Standing()) << "the jog runs";
      throw platform::Terminated{15};
    });
  });
  // A screen that never ends fails the test instead of running on.
  h.vb.At(10 * 60 * 1000, [] { throw std::runtime_error("virtual time limit reached"); });
  {
    drivelink::LinkState link;
    EXPECT_THROW(app::Main(texts::Language::kGerman, link), platform::Terminated);
    EXPECT_EQ(link.view, nullptr) << "Main's windows are taken off the link as Main unwinds";
    ASSERT_TRUE(platform::MotionStopSet()) << "the screen's stop is left for the tool's end";
    platform::StopMotion();
    EXPECT_FALSE(platform::MotionStopSet());
    ASSERT_FALSE(h.line.Commands().empty());
    EXPECT_EQ(h.line.Commands().back(), "#p1031=0") << "the jog's stop, sent after Main";
    // Once braked on its ramp the drive stands (asked over the line, which the drive serves).
    h.vb.Pause(2000);
    std::string position;
    EXPECT_EQ(drivelink::QueryValue(link, "P51", position), drivelink::kDone);
    EXPECT_TRUE(drive.Standing());
  }
  ui::CloseAllWindows();
}

}  // namespace
}  // namespace jog_test
