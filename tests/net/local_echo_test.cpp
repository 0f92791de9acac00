// The adapter's copies of our own bytes taken out of what is received.
#include "platform/local_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::LocalEcho;

// Times are plain numbers handed to the filter, so the case with a 600 ms gap runs without any
// real waiting.
struct Step {
  int64_t atMs;
  char kind;  // 's' sent, 'r' received
  std::string bytes;
  std::string kept;  // for 'r': what the tool gets
};

struct EchoCase {
  const char* what;
  std::vector<Step> steps;
};

TEST(LocalEcho, OneCopyOfEachSentByteIsDropped) {
  const EchoCase cases[] = {
      {"copy, then the drive's echo", {{0, 's', "P", ""}, {1, 'r', "P", ""}, {3, 'r', "P", "P"}}},
      {"copy and echo in one read", {{0, 's', "4", ""}, {2, 'r', "44", "4"}}},
      {"reply after the CR's echo is kept whole",
       {{0, 's', "\r", ""}, {1, 'r', "\r\r\nok0\n\r", "\r\nok0\n\r"}}},
      {"a drive message before the copy passes, the copy goes",
       {{0, 's', "#", ""}, {1, 'r', "!", "!"}, {2, 'r', "##", "#"}}},
      {"two bytes sent before anything came", {{0, 's', "A", ""}, {0, 's', "B", ""}, {5, 'r', "ABAB", "AB"}}},
      {"a copy that never came is given up", {{0, 's', "X", ""}, {600, 's', "Y", ""}, {601, 'r', "YXY", "XY"}}},
      {"nothing sent: nothing dropped", {{0, 'r', "#1", "#1"}}},
  };
  for (const EchoCase& c : cases) {
    // A new filter for each case, so a sent byte still awaiting its copy in one case cannot
    // swallow input in the next.
    LocalEcho echo;
    for (const Step& s : c.steps) {
      std::string bytes = s.bytes;
      if (s.kind == 's') {
        for (char b : bytes) platform::NoteSent(echo, static_cast<uint8_t>(b), s.atMs);
        continue;
      }
      // The filter closes the gaps in place and returns how many bytes remain, so only the first n
      // count: with '4' sent, "44" comes back as n = 1 and "4". It writes into the buffer, hence
      // the working copy of the step's bytes.
      size_t n = platform::DropLocalCopies(echo, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), s.atMs);
      EXPECT_EQ(bytes.substr(0, n), s.kept) << c.what << " at " << s.atMs;
    }
  }
}

}  // namespace
