// The backend by concern: one concern put in front of the installed backend takes that
// concern's calls and no others, and leaving it restores the backend's own.
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/virtual/virtual_backend.h"

namespace {

// Every method goes through the comma operator, so it bumps `calls` first and then yields its
// fixed answer. The 'k' differs from the keys queued in the virtual backends, so the value read
// tells who answered.
class OneKey : public platform::Keys {
 public:
  int calls = 0;
  bool KeyAvailable() override { return ++calls, true; }
  uint8_t ReadKey() override { return ++calls, 'k'; }
  bool WaitKey(int) override { return ++calls, true; }
};

class CountedWrites : public platform::Lines {
 public:
  int written = 0;
  bool SerialOpen(int, const platform::SerialLine&, platform::LineFailure&) override { return true; }
  bool SerialIsOpen(int) override { return true; }
  void SerialClose(int) override {}
  void SerialConfigure(int, const platform::SerialLine&) override {}
  void SerialWrite(int, uint8_t) override { ++written; }
  size_t SerialRead(int, uint8_t*, size_t) override { return 0; }
  bool SerialWait(int, int64_t) override { return false; }
};

TEST(BackendByConcern, AConcernInFrontTakesOnlyItsOwnCalls) {
  platform::VirtualBackend vb;
  vb.Keys("v");
  platform::Install(&vb);
  OneKey keys;
  CountedWrites lines;
  platform::InstallKeys(&keys);
  platform::InstallLines(&lines);

  EXPECT_EQ(platform::Current().ReadKey(), 'k');
  platform::Current().SerialWrite(0, 'x');
  EXPECT_EQ(lines.written, 1);
  EXPECT_TRUE(vb.Sent(0).empty()) << "the write went to the backend behind";
  platform::Current().Pause(250);
  EXPECT_EQ(vb.NowMs(), 250) << "the clock is still the backend's";
  // The 'v' queued at the start is still there, because the 'k' read above came from OneKey.
  EXPECT_EQ(vb.KeysLeft(), 1u);

  // A null pointer takes the concern off again, and its calls go back to the installed backend.
  platform::InstallKeys(nullptr);
  platform::InstallLines(nullptr);
  EXPECT_EQ(platform::Current().ReadKey(), 'v');
  EXPECT_EQ(keys.calls, 1);
  // The backend is a local of this test, so it must be uninstalled before it goes out of scope.
  platform::Install(nullptr);
}

TEST(BackendByConcern, ANewBackendReplacesEveryConcern) {
  platform::VirtualBackend first, second;
  platform::Install(&first);
  OneKey keys;
  platform::InstallKeys(&keys);
  platform::Install(&second);
  second.Keys("s");
  // InstallKeys(nullptr) was not called in between, so reading 's' shows that installing `second`
  // also removed `keys`.
  EXPECT_EQ(platform::Current().ReadKey(), 's');
  platform::Install(nullptr);
  EXPECT_FALSE(platform::Installed());
  EXPECT_THROW(platform::Current(), std::logic_error);
}

}  // namespace
