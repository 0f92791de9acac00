// The installed program's shipped files (the help text): <prefix>/share/vexa, found from where
// the executable itself is (<prefix>/bin), so that an install under any prefix finds its own.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The installed copy of a shipped file, or empty when there is none. exePath: the program's
// own path (empty: the running program's, from /proc/self/exe).
std::string InstalledDataFile(const std::string& name, const std::string& exePath = "");
// The folders InstalledDataFile looks in, in its order (for a notice that says where).
std::vector<std::string> DataFolders(const std::string& exePath = "");

}  // namespace platform
