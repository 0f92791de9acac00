// The jog screen reached the way a user reaches it: start-up with the drive search, "Manuell"
// on the bar, a jog, Esc, and back to the bar.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "app/app.h"
#include "sim/line.h"
#include "support/harness.h"
#include "ui/window_stack.h"

namespace jog_test {
namespace {

TEST(JogFromMenu, ManuellOpensTheScreenAndEscReturnsToTheBar) {
  testing_support::Harness h;
  sim::Drive& drive = h.line.AddDrive(1, 9600);
  // Steps run whenever the program blocks for a key and the script is empty.
  std::deque<std::function<void()>> steps;
  h.vb.OnKeysExhausted = [&] {
    if (steps.empty()) return;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
  };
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

}  // namespace
}  // namespace jog_test
