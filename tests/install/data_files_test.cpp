// The installed help file is found beside the installed program, whatever the prefix.
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(InstalledData, FoundFromTheProgramsOwnPlace) {
  // Must be a writable array: mkdtemp replaces the six X in place.
  char dir[] = "/tmp/vexa_prefix_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string prefix = dir;
  ASSERT_EQ(std::system(("mkdir -p '" + prefix + "/bin' '" + prefix + "/share/vexa/sub'").c_str()), 0);
  std::ofstream(prefix + "/share/vexa/VEXAHILF.TXT") << "VEXA Hilfe\r\n";
  // Only a path string; no program is created there, so the lookup has to work from the text
  // alone.
  const std::string exe = prefix + "/bin/vexa";

  // The result is compared as text, so the "bin/.." step must stay unresolved.
  EXPECT_EQ(platform::InstalledDataFile("VEXAHILF.TXT", exe), prefix + "/bin/../share/vexa/VEXAHILF.TXT");
  EXPECT_EQ(platform::InstalledDataFile("FARBEN.PRM", exe), "") << "not shipped, not there";
  EXPECT_EQ(platform::InstalledDataFile("sub", exe), "") << "a directory is no file";
  // From share/vexa this path leads back to the existing help file, so only a check of the name
  // itself can give "".
  EXPECT_EQ(platform::InstalledDataFile("../vexa/VEXAHILF.TXT", exe), "") << "a name, not a path";
  std::system(("rm -rf '" + prefix + "'").c_str());
}

}  // namespace
