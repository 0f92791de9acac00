// The configuration file VEXA.CFG: the input is the file, read by LoadLinkConfig and by the
// scan's reader. Whatever it holds, the settings stay in their ranges, and a file written back
// by SaveLinkConfig reads back to the same settings.
#include <string>

#include "link/link_config.h"
#include "link/link_settings.h"
#include "support/fuzz_support.h"
#include "ui/window_stack.h"

namespace {

// Snapshot of the link settings for the round-trip check. The defaulted comparison covers exactly
// these members, so a setting left out here is not compared.
struct Settings {
  uint16_t base;
  std::string baseText;
  unsigned baud;
  int maxScan;
  int count;
  std::string list;
  bool operator==(const Settings&) const = default;
};

// Flattens the drive list, which counts from 1, into text: addresses 1 and 12 give "1,12,", which
// the commas keep apart from 11 and 2.
Settings Take() {
  Settings s{drivelink::Port.Base, drivelink::Port.BaseText, drivelink::Port.Baud,
             drivelink::MaxScanAddress, drivelink::DriveCount, {}};
  // The second snapshot is taken without CheckRanges before it, so kMaxDrives bounds the index
  // here too.
  for (int k = 1; k <= drivelink::DriveCount && k <= drivelink::kMaxDrives; ++k)
    s.list += std::to_string(drivelink::DriveList[k]) + ",";
  return s;
}

// The count is checked first because the loop below uses it as its index limit.
void CheckRanges() {
  FUZZ_CHECK(drivelink::MaxScanAddress >= 0 && drivelink::MaxScanAddress <= 255, "search limit outside 0..255");
  FUZZ_CHECK(drivelink::Port.BaseText.size() <= 5, "base address text longer than 5 characters");
  FUZZ_CHECK(drivelink::Port.Baud <= 65535, "baud rate outside 0..65535");
  FUZZ_CHECK(drivelink::DriveCount >= 0 && drivelink::DriveCount <= drivelink::kMaxDrives,
             "drive count outside the list");
  for (int k = 1; k <= drivelink::DriveCount; ++k)
    FUZZ_CHECK(drivelink::DriveListTexts[k] == std::to_string(drivelink::DriveList[k]),
               "the pick-list text differs from its address");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Session session;
  fuzz::WriteFile("VEXA.CFG", data, size);

  // The scan's reader goes first and its interface is kept in locals, since the full load sets the
  // same Port fields.
  drivelink::ReadScanSettings();
  FUZZ_CHECK(drivelink::MaxScanAddress >= 0 && drivelink::MaxScanAddress <= 255, "scan: search limit outside 0..255");
  FUZZ_CHECK(drivelink::Port.BaseText.size() <= 5, "scan: base address text longer than 5 characters");
  const uint16_t scanBase = drivelink::Port.Base;
  const std::string scanText = drivelink::Port.BaseText;

  // Clears what the scan's reader set, so it cannot pass for a result of LoadLinkConfig.
  drivelink::LinkDefaults();
  FUZZ_CHECK(drivelink::LoadLinkConfig() == 0, "an existing file counts as missing");
  CheckRanges();
  // Both readers take the interface from the same line 5.
  FUZZ_CHECK(drivelink::Port.Base == scanBase && drivelink::Port.BaseText == scanText,
             "the two readers disagree on the interface");
  FUZZ_CHECK(ui::TopLevel() == 0, "a window stayed open");

  // The reference is what the first load made of the input, not the raw bytes, so a malformed file
  // need only be stable from here on.
  const Settings loaded = Take();
  drivelink::SaveLinkConfig();
  // Without this reset, a second load that set nothing would still compare equal.
  drivelink::LinkDefaults();
  FUZZ_CHECK(drivelink::LoadLinkConfig() == 0, "the file written back cannot be read");
  FUZZ_CHECK(Take() == loaded, "the file written back reads to other settings");
  return 0;
}
