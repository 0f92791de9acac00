// The shipped files on Windows: beside vexa.exe, where an unpacked copy of the program keeps them.
#include "platform/data_files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/cp437.h"

namespace platform {
namespace {

// The running program's path as CP437 text; empty when some character of it has no CP437 form
// (the file could then not be named by the tool).
std::string SelfPath() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = ::GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
  if (n == 0 || n >= std::size(buf)) return {};
  std::string out;
  for (DWORD i = 0; i < n; ++i) {
    wchar_t c = buf[i];
    uint8_t b = c < 0x80 ? static_cast<uint8_t>(c) : cp437::FromUnicode(c);
    if (b == '?' && c != L'?') return {};
    out.push_back(static_cast<char>(b));
  }
  return out;
}

bool IsFile(const std::string& path) {
  std::wstring wide;
  for (char c : path) {
    auto b = static_cast<uint8_t>(c);
    wide.push_back(static_cast<wchar_t>(b < 0x80 ? b : cp437::ToUnicode(b)));
  }
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::vector<std::string> DataFolders(const std::string& exePath) {
  std::string exe = exePath.empty() ? SelfPath() : exePath;
  size_t slash = exe.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  return {exe.substr(0, slash)};
}

std::string InstalledDataFile(const std::string& name, const std::string& exePath) {
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return {};
  std::vector<std::string> dirs = DataFolders(exePath);
  if (dirs.empty()) return {};
  std::string path = dirs[0] + "\\" + name;
  return IsFile(path) ? path : std::string();
}

}  // namespace platform
