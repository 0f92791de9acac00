// Test harness: a virtual platform with simulated drives on COM1, in a scratch working directory.
#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_state.h"
#include "link/transaction.h"
#include "platform/virtual/virtual_backend.h"
#include "sim/line.h"

namespace testing_support {

// The commands of a list that are not queries (those ending in "?"), and how often one occurs.
std::vector<std::string> WithoutQueries(const std::vector<std::string>& commands);
int CountOf(const std::vector<std::string>& commands, std::string_view command);

// Creates and enters a fresh temporary working directory; goes back and removes it on exit.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return path_; }
  // Writes a file (bytes as given) into the directory.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // empty when missing
  bool Exists(const std::string& name) const;

 private:
  std::string path_, previous_;
};

// Virtual backend installed, the screen cleared, the console reset, a sim::Line on COM1, and a
// fresh link of the test's own. Lower-level module state is NOT reset here: call the Reset
// functions a test needs, or run app::Main, whose start-up resets everything.
struct Harness {
  Harness();
  ~Harness();
  platform::VirtualBackend vb;
  sim::Line line;
  ScratchDir dir;
  // The test's own link, fresh for every test; hand it to what the test runs.
  drivelink::LinkState link;
  // Screen text helpers (CP437 rows; compare with "..."_cp literals).
  std::string Row(int row) const { return platform::ScreenRow(row); }
  bool ScreenHas(std::string_view text) const;
  std::string Dump() const { return platform::ScreenDump(); }
};

}  // namespace testing_support

namespace drivelink {
// A failed comparison of statuses shows the status's name, not its byte.
inline void PrintTo(LinkStatus status, std::ostream* os) {
  static const char* const kNames[] = {"kDone", "kNoAnswer", "kCommError", "kDriveError",
                                       "kBadEarlyAck", "kBadEarlyAckO", "kOffline"};
  const unsigned value = static_cast<unsigned>(status);
  if (value < sizeof kNames / sizeof kNames[0]) *os << kNames[value];
  else *os << "LinkStatus(" << value << ")";
}
}  // namespace drivelink
