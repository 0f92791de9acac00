// COM port names on Windows: which names make a COM device and the path CreateFileW is given.
#ifdef _WIN32
#include <gtest/gtest.h>

#include "platform/windows/com_device.h"

namespace platform {
namespace {

// A table of names and a port that is absent check how a name is recognised as a COM port, turned
// into a device path and opened.
TEST(ComName, PathsAndNames) {
  struct Case {
    const char* name;
    bool com;
    const wchar_t* path;
  };
  // The prefix is added once, to COM ports and other names alike, and the letters keep their case.
  // A COM name needs a number other than 0 and nothing after it.
  const Case cases[] = {
      {"COM1", true, L"\\\\.\\COM1"},
      {"COM3", true, L"\\\\.\\COM3"},
      {"com4", true, L"\\\\.\\com4"},
      {"COM10", true, L"\\\\.\\COM10"},
      {"COM256", true, L"\\\\.\\COM256"},
      {"\\\\.\\COM12", true, L"\\\\.\\COM12"},
      {"\\\\.\\", false, L"\\\\.\\"},
      {"COM", false, L"\\\\.\\COM"},
      {"COM0", false, L"\\\\.\\COM0"},
      {"COM1x", false, L"\\\\.\\COM1x"},
      {"LPT1", false, L"\\\\.\\LPT1"},
      {"tcp:host:4001", false, L"\\\\.\\tcp:host:4001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsComName(c.name), c.com);
    EXPECT_EQ(ComPath(c.name), std::wstring(c.path));
  }
}

// Making the device succeeds without the port; Open reports it missing, so the test needs a
// machine that has no COM199.
TEST(ComName, MissingPortIsNotFound) {
  LineFailure failure;
  auto dev = MakeLineDevice("COM199", failure);
  ASSERT_NE(dev, nullptr);
  EXPECT_FALSE(dev->Open(SerialLine{19200, 8, 'N', 1}, failure));
  EXPECT_EQ(failure.code, LineError::kNotFound) << failure;
  EXPECT_FALSE(dev->IsOpen());
  WaitSet set;
  EXPECT_EQ(dev->AddTo(set), WaitSet::kNone) << "nothing to wait on";
}

}  // namespace
}  // namespace platform
#endif
