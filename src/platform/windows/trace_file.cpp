// The trace file on Windows: CreateFileW and WriteFile, no buffer of our own; lines end in CR LF.
#include "platform/trace_file.h"

#include <algorithm>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/system_words.h"
#include "platform/windows/unique_handle.h"

namespace platform {
namespace {

// The name as given on the command line: UTF-8 when it is that, else the ANSI code page the
// command line came in.
std::wstring WideName(const std::string& s) {
  if (s.empty()) return {};
  UINT page = CP_UTF8;
  int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) {
    page = CP_ACP;
    n = MultiByteToWideChar(page, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  }
  std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(page, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

TraceFailure WriteError(DWORD err) {
  TraceFailure f;
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      f.code = TraceError::kDiskFull;
      break;
    case ERROR_FILE_TOO_LARGE:
      f.code = TraceError::kFileTooLarge;
      break;
    default:
      f.code = TraceError::kOther;
      f.reason = SystemWords(err);
      break;
  }
  return f;
}

// COM1, LPT1, CON, NUL, AUX, PRN (in any folder, with any extension) and the \\.\ names are
// devices: opening one for the trace would already touch it (a COM port's lines).
bool IsDeviceName(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
  const size_t slash = path.find_last_of("\\/:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$")
    return true;
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

}  // namespace

bool TraceFile::Open(const std::string& path, std::string& error, TraceFailure& stopped) {
  Close();
  // A trace is a file, or a pipe a program reads; a COM port or another device is refused, before
  // it is opened where its name tells.
  if (IsDeviceName(path)) {
    stopped.code = TraceError::kNotAFile;
    return true;
  }
  // Shared for reading: the trace may be watched while the tool runs.
  UniqueHandle h(CreateFileW(WideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) {
    error = path + ": " + SystemWords(GetLastError());
    return false;
  }
  const DWORD type = GetFileType(h.Get());
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
    h.Reset();
    stopped.code = TraceError::kNotAFile;
    return true;
  }
  handle_ = reinterpret_cast<intptr_t>(h.Release());  // closed by Close
  return true;
}

bool TraceFile::Write(const char* text, size_t textSize, TraceFailure& why) {
  if (!IsOpen()) return false;
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  // A text file of Windows: every line ends in CR LF (the trace's own bytes are in <hex>, so an
  // LF is always a line end).
  std::string lines;
  lines.reserve(textSize + textSize / 32);
  for (size_t i = 0; i < textSize; ++i) {
    if (text[i] == '\n') lines.push_back('\r');
    lines.push_back(text[i]);
  }
  const char* bytes = lines.data();
  const size_t size = lines.size();
  size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 20));
    if (!WriteFile(h, bytes + done, want, &n, nullptr)) {
      why = WriteError(GetLastError());
      Close();
      return false;
    }
    if (n == 0) {  // nothing taken and no error: there is no room
      why = WriteError(ERROR_DISK_FULL);
      Close();
      return false;
    }
    done += n;
  }
  return true;
}

void TraceFile::Close() {
  if (!IsOpen()) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kClosed;
}

}  // namespace platform
