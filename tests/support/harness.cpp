/*
 * Supplies the surroundings a test runs in: filters for recorded commands, a temporary working
 * directory, and a simulated screen and line hooked into the platform layer. Constructors set
 * these up and destructors undo them. The current directory belongs to the whole process, so
 * nested ScratchDir objects must end in reverse order.
 */
#include "support/harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/screen.h"

namespace testing_support {

std::vector<std::string> WithoutQueries(const std::vector<std::string>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands)
    if (c.empty() || c.back() != '?') out.push_back(c);
  return out;
}

int CountOf(const std::vector<std::string>& commands, std::string_view command) {
  int n = 0;
  for (const auto& c : commands) n += c == command;
  return n;
}

ScratchDir::ScratchDir() {
  namespace fs = std::filesystem;
  previous_ = fs::current_path().string();
  // create_directory makes a new directory or reports that the name exists, so a name that is
  // taken is tried again under another (mkdtemp is not in every C library).
  std::random_device random;
  for (int attempt = 0; path_.empty(); ++attempt) {
    // Other failures are retried like a taken name, so this limit also ends the loop when the
    // temporary directory is unusable.
    if (attempt == 100) throw std::runtime_error("no scratch directory in " + fs::temp_directory_path().string());
    char name[32];
    std::snprintf(name, sizeof name, "vexa-test-%08x", static_cast<unsigned>(random()));
    fs::path dir = fs::temp_directory_path() / name;
    std::error_code ec;
    if (fs::create_directory(dir, ec)) {
      fs::permissions(dir, fs::perms::owner_all, ec);
      path_ = dir.string();
    }
  }
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Leaves the directory before deleting it, as some systems refuse to remove the current one. The
  // error codes keep the destructor from throwing.
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream f(path_ + "/" + name, std::ios::binary);
  // A missing file reads like an empty one; Exists tells them apart.
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool ScratchDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

Harness::Harness() {
  std::memset(platform::Cells(), 0, platform::kScreenBytes);
  platform::Install(&vb);
  console::Reset();
  vb.AttachPeer(0, &line);
}

// Unhooks vb so the platform keeps no pointer to it.
Harness::~Harness() { platform::Install(nullptr); }

bool Harness::ScreenHas(std::string_view text) const {
  // Rows count from 1, and text running across two rows is not found.
  for (int row = 1; row <= platform::kRows; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
