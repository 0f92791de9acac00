// The console window watch: a window made smaller without a buffer-size record is still seen,
// and a wait while the screen is up never sleeps past the next look.
#include "platform/windows/console_window.h"

#include <gtest/gtest.h>

namespace {

using winconsole::WindowRect;
using winconsole::WindowWatch;

constexpr int64_t kEvery = WindowWatch::kCheckMs;

TEST(ConsoleWindowWatch, SizeChangesOfTheVisibleWindowAreSeenAndScrollingIsNot) {
  struct Case {
    const char* what;
    WindowRect now;
    bool changed;
  };
  const Case cases[] = {
      {"unchanged", {0, 0, 79, 24}, false},
      {"scrolled inside a larger buffer, same size", {10, 40, 89, 64}, false},
      {"narrower over the same buffer (no record comes)", {0, 0, 69, 24}, true},
      {"lower over the same buffer", {0, 0, 79, 19}, true},
      {"larger", {0, 0, 119, 39}, true},
      {"an empty rectangle", {0, 0, -1, -1}, true},
  };
  for (const Case& c : cases) {
    WindowWatch w;
    w.Take({0, 0, 79, 24}, 0);
    EXPECT_EQ(w.Columns(), 80);
    EXPECT_EQ(w.Rows(), 25);
    EXPECT_EQ(w.Changed(c.now, kEvery), c.changed) << c.what;
  }
}

TEST(ConsoleWindowWatch, LooksAgainEveryIntervalAndCapsTheWaits) {
  WindowWatch w;
  EXPECT_TRUE(w.Due(0)) << "never looked at";
  w.Take({0, 0, 79, 24}, 1000);
  EXPECT_FALSE(w.Due(1000 + kEvery - 1));
  EXPECT_TRUE(w.Due(1000 + kEvery));
  // A wait without a limit (a key wait at the menu) and a long one end at the next look; a
  // shorter one keeps its own time-out; a look that is overdue makes the wait only look.
  EXPECT_EQ(w.CapWaitMs(-1, 1000), kEvery);
  EXPECT_EQ(w.CapWaitMs(5000, 1050), kEvery - 50);
  EXPECT_EQ(w.CapWaitMs(20, 1050), 20);
  EXPECT_EQ(w.CapWaitMs(-1, 1000 + 3 * kEvery), 0);
  EXPECT_FALSE(w.Changed({0, 0, 79, 24}, 1500));
  EXPECT_FALSE(w.Due(1500 + kEvery - 1)) << "a look that found nothing counts as a look";
}

}  // namespace
