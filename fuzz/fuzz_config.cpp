// The configuration file VEXA.CFG: the input is the file, read by LoadLinkConfig and by the
// scan's reader. Whatever it holds, the settings stay in their ranges, and a file written back
// by SaveLinkConfig reads back to the same settings.
#include <string>

#include "link/link_config.h"
#include "link/link_settings.h"
#include "support/fuzz_support.h"
#include "ui/window_stack.h"

namespace {

// The defaulted comparison covers each member, so a setting added here joins the round-trip check
// once Take fills it.
struct Settings {
  uint16_t base;
  std::string baseText;
  unsigned baud;
  int maxScan;
  int count;
  std::string list;
  bool operator==(const Settings&) const = default;
};

// Copies the settings out by value, so the snapshot outlives a later reset or load of the same
// link. Each address is followed by a comma to keep lists distinct: 1 and 12 give "1,12,", while
// 11 and 2 give "11,2,".
Settings Take(const drivelink::LinkState& link) {
  Settings s{link.Port.Base, link.Port.BaseText, link.Port.Baud,
             link.MaxScanAddress, link.DriveCount, {}};
  // Entries are 1-based; the second bound keeps the reads inside the list whatever the count says.
  for (int k = 1; k <= link.DriveCount && k <= drivelink::kMaxDrives; ++k)
    s.list += std::to_string(link.DriveList[k]) + ",";
  return s;
}

void CheckRanges(const drivelink::LinkState& link) {
  FUZZ_CHECK(link.MaxScanAddress >= 0 && link.MaxScanAddress <= 255, "search limit outside 0..255");
  FUZZ_CHECK(link.Port.BaseText.size() <= 5, "base address text longer than 5 characters");
  FUZZ_CHECK(link.Port.Baud <= 65535, "baud rate outside 0..65535");
  // Has to come before the loop below, which indexes by DriveCount with no bound of its own.
  FUZZ_CHECK(link.DriveCount >= 0 && link.DriveCount <= drivelink::kMaxDrives,
             "drive count outside the list");
  for (int k = 1; k <= link.DriveCount; ++k)
    FUZZ_CHECK(link.DriveListTexts[k] == std::to_string(link.DriveList[k]),
               "the pick-list text differs from its address");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Session session;
  drivelink::LinkState& link = session.link;
  fuzz::WriteFile("VEXA.CFG", data, size);

  drivelink::ReadScanSettings(link);
  FUZZ_CHECK(link.MaxScanAddress >= 0 && link.MaxScanAddress <= 255, "scan: search limit outside 0..255");
  FUZZ_CHECK(link.Port.BaseText.size() <= 5, "scan: base address text longer than 5 characters");
  // Kept as copies because the full load below overwrites the same link.
  const uint16_t scanBase = link.Port.Base;
  const std::string scanText = link.Port.BaseText;

  drivelink::LinkDefaults(link);
  FUZZ_CHECK(drivelink::LoadLinkConfig(link) == 0, "an existing file counts as missing");
  CheckRanges(link);
  // Both readers take the interface from the same line 5.
  FUZZ_CHECK(link.Port.Base == scanBase && link.Port.BaseText == scanText,
             "the two readers disagree on the interface");
  FUZZ_CHECK(ui::TopLevel() == 0, "a window stayed open");

  // Settings are compared rather than file bytes, since a malformed input need not be written back
  // as it was.
  const Settings loaded = Take(link);
  drivelink::SaveLinkConfig(link);
  // Without this reset, a setting missing from the written file would keep its loaded value and
  // the comparison would still pass.
  drivelink::LinkDefaults(link);
  FUZZ_CHECK(drivelink::LoadLinkConfig(link) == 0, "the file written back cannot be read");
  FUZZ_CHECK(Take(link) == loaded, "the file written back reads to other settings");
  return 0;
}
