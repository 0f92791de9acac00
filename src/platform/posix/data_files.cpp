#include "platform/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/posix/process_info.h"

// The data directory relative to the directory of the executable, as the install lays them
// out; and the absolute one of the configured prefix, for a program started through a link.
#ifndef VEXA_DATA_FROM_BIN
#define VEXA_DATA_FROM_BIN "../share/vexa"
#endif
#ifndef VEXA_DATA_DIR
#define VEXA_DATA_DIR "/usr/local/share/vexa"
#endif

namespace platform {
namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> DataFolders(const std::string& exePath) {
  std::vector<std::string> dirs;
  std::string exe = exePath.empty() ? ExecutablePath() : exePath;
  if (size_t slash = exe.find_last_of('/'); slash != std::string::npos)
    dirs.push_back(exe.substr(0, slash + 1) + VEXA_DATA_FROM_BIN);
  dirs.push_back(VEXA_DATA_DIR);
  return dirs;
}

std::string InstalledDataFile(const std::string& name, const std::string& exePath) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  for (const std::string& dir : DataFolders(exePath)) {
    std::string path = dir + "/" + name;
    if (IsFile(path)) return path;
  }
  return {};
}

}  // namespace platform
