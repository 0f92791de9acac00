#include "cli/file_input.h"

#include <cstdio>

#include "platform/file_io.h"
#include "platform/process.h"

namespace cli {
namespace {
// Parameter, program and stations files are a few kilobytes; anything near this is none.
constexpr size_t kInputLimit = 4 << 20;
}  // namespace

bool ReadInputFile(const std::string& path, std::string& bytes, std::string& reason) {
  bytes.clear();
  if (path == "-") {
    if (!platform::ReadStdinBytes(bytes, reason)) return false;
  } else {
    // A directory, a named pipe or a device is refused without waiting.
    std::FILE* file = platform::OpenRegularFileStream(path);
    if (!file) {
      reason = "not a readable regular file";
      return false;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0 && bytes.size() <= kInputLimit) bytes.append(buf, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
      reason = "cannot be read";
      return false;
    }
  }
  if (bytes.size() > kInputLimit) {
    reason = "larger than 4 MB, not a file of this tool";
    return false;
  }
  return true;
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

}  // namespace cli
