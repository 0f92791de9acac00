// Files on Windows: names are CP437 in the tool and UTF-16 towards the system; a save replaces
// the file through a temporary file in the same folder, as on Linux.
#include "platform/file_io.h"

#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// <windows.h> makes ReplaceFile a macro for ReplaceFileW, which would rename ours.
#undef ReplaceFile

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <random>

#include "platform/cp437.h"
#include "platform/windows/system_words.h"
#include "platform/windows/unique_handle.h"

namespace platform {
namespace {

// The temporary file of the save in progress, for the console control handler; empty when none.
wchar_t gPendingTemp[MAX_PATH * 4];
std::atomic<bool> gPending{false};

// A name as the system takes it: UTF-8 from the command line, else CP437 typed on the screen;
// one too long for the 260-character limit under \\?\.
std::wstring NameOnly(const std::string& name) {
  if (IsUtf8BeyondAscii(name)) return WideFromUtf8(name);
  std::wstring out;
  out.reserve(name.size());
  for (char c : name) {
    auto b = static_cast<uint8_t>(c);
    out.push_back(static_cast<wchar_t>(b < 0x80 ? b : cp437::ToUnicode(b)));
  }
  return out;
}
std::wstring Wide(const std::string& name) { return LongPathForm(NameOnly(name)); }

// The reason of a failed system call in the words the Linux build gives (strerror), so that
// both show the same error windows.
std::string Reason(DWORD code) {
  int e = EIO;
  switch (code) {
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: e = EACCES; break;
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE: e = ENOENT; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: e = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: e = ENAMETOOLONG; break;
    case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_DIRECTORY: e = EINVAL; break;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: e = EEXIST; break;
    default: break;
  }
  return std::strerror(e);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, with any extension and
// trailing dots or blanks: such a name is never a file to read or to save over. Windows counts
// the superscript digits one, two and three as digits there too (COM followed by U+00B2 is a
// port).
bool IsDeviceName(const std::string& path) {
  std::wstring name = NameOnly(path);
  const size_t slash = name.find_last_of(L"\\/:");
  name = name.substr(slash == std::wstring::npos ? 0 : slash + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && (name.back() == L' ' || name.back() == L'.')) name.pop_back();
  for (wchar_t& c : name)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" || name == L"CONOUT$")
    return true;
  if (name.size() != 4 || (name.compare(0, 3, L"COM") != 0 && name.compare(0, 3, L"LPT") != 0)) return false;
  const wchar_t digit = name[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' || digit == L'\u00b3';
}

bool WriteAll(HANDLE h, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

// Writes the new contents over the old ones without ever leaving less than the old file behind.
// The part beyond the old end is written first, which gives the file all the room the new
// contents need (a full disk refuses the save here and the file is cut back to its old length,
// untouched); only then do the first bytes go over the old ones, and the old tail is cut once all
// are written and flushed. (Reserving with FileAllocationInfo would do the same on NTFS, but Wine
// refuses that request.)
bool WriteInPlace(HANDLE h, std::string_view bytes, std::string& error) {
  LARGE_INTEGER oldSize{};
  if (!::GetFileSizeEx(h, &oldSize)) {
    error = Reason(::GetLastError());
    return false;
  }
  const size_t oldLength = static_cast<size_t>(oldSize.QuadPart);
  LARGE_INTEGER at{};
  if (bytes.size() > oldLength) {
    at.QuadPart = oldSize.QuadPart;
    if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !WriteAll(h, bytes.substr(oldLength)) ||
        !::FlushFileBuffers(h)) {
      error = Reason(::GetLastError());
      if (::SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) ::SetEndOfFile(h);
      return false;
    }
  }
  at.QuadPart = 0;
  bool ok = ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && WriteAll(h, bytes.substr(0, oldLength)) &&
            ::FlushFileBuffers(h);
  if (ok && bytes.size() < oldLength) {
    at.QuadPart = static_cast<LONGLONG>(bytes.size());
    ok = ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h) && ::FlushFileBuffers(h);
  }
  if (!ok) error = Reason(::GetLastError());
  return ok;
}

// The path of the file an open handle refers to, links followed and in the case the folder
// holds it: a save keeps the name the file has, whatever case the user typed.
std::wstring FinalPath(HANDLE h, const std::wstring& fallback) {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = ::GetFinalPathNameByHandleW(h, buf, static_cast<DWORD>(std::size(buf)), FILE_NAME_NORMALIZED);
  return (n > 0 && n < std::size(buf)) ? std::wstring(buf, n) : fallback;
}

// The folder part of a path with its final separator ("" for a bare name).
std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

// Windows file systems are blind to case already: the name finds the file as it is typed.
std::string FindFileName(const std::string& path) { return path; }

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  if (IsDeviceName(path)) {
    error = std::strerror(EINVAL);
    return false;
  }
  const std::wstring target = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) {
      error = Reason(code);
      return false;
    }
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = std::strerror(EISDIR);
    return false;
  }
  // An existing file must be one the user may write, as an overwrite would ask (a read-only
  // file is refused with access denied); the open follows a link to the file it names, whose
  // folder then takes the temporary file.
  UniqueHandle existing;
  if (exists) {
    existing.Reset(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.Valid()) {
      error = Reason(::GetLastError());
      return false;
    }
    if (::GetFileType(existing.Get()) != FILE_TYPE_DISK) {
      existing.Reset();
      error = std::strerror(EINVAL);
      return false;
    }
  }
  const std::wstring finalTarget = exists ? FinalPath(existing.Get(), target) : target;
  const std::wstring folder = FolderOf(finalTarget);

  // A fresh temporary name: CREATE_NEW never opens a file that is there already.
  std::random_device random;
  std::wstring temp;
  UniqueHandle fd;
  DWORD createError = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100 && !fd.Valid(); ++attempt) {
    wchar_t name[32];
    std::swprintf(name, std::size(name), L".vexa-save-%08x", static_cast<unsigned>(random()));
    temp = folder + name;
    if (temp.size() >= std::size(gPendingTemp)) {
      createError = ERROR_FILENAME_EXCED_RANGE;
      break;
    }
    fd.Reset(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!fd.Valid()) {
      createError = ::GetLastError();
      if (createError != ERROR_FILE_EXISTS && createError != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (!fd.Valid()) {
    bool ok = false;
    // A folder the user may not write in: the existing file itself is written instead.
    if (existing.Valid() && createError == ERROR_ACCESS_DENIED) {
      ok = WriteInPlace(existing.Get(), bytes, error);
    } else {
      error = Reason(createError);
    }
    existing.Reset();
    return ok;
  }
  std::wmemcpy(gPendingTemp, temp.c_str(), temp.size() + 1);
  gPending = true;

  bool ok = WriteAll(fd.Get(), bytes) && ::FlushFileBuffers(fd.Get());
  if (!ok) error = Reason(::GetLastError());
  if (!fd.Close() && ok) {
    ok = false;
    error = Reason(::GetLastError());
  }
  existing.Reset();
  if (ok) {
    // ReplaceFileW keeps the old file's attributes and security; a new file is moved in.
    BOOL moved = exists ? ::ReplaceFileW(finalTarget.c_str(), temp.c_str(), nullptr,
                                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                        : ::MoveFileExW(temp.c_str(), finalTarget.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved) {
      ok = false;
      error = Reason(::GetLastError());
    }
    // Hidden and system stay as they were: Wine's ReplaceFileW does not carry them over.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (ok && exists && (attributes & kKept)) {
      const DWORD now = ::GetFileAttributesW(finalTarget.c_str());
      // FILE_ATTRIBUTE_NORMAL is valid only alone.
      if (now != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(finalTarget.c_str(), (now & ~DWORD{FILE_ATTRIBUTE_NORMAL}) | (attributes & kKept));
    }
  }
  if (!ok) ::DeleteFileW(temp.c_str());
  gPending = false;
  return ok;
}

bool OverwriteFile(const std::string& path, std::string_view bytes, std::string& error) {
  if (IsDeviceName(path)) {
    error = std::strerror(EINVAL);
    return false;
  }
  UniqueHandle h(::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) {
    error = Reason(::GetLastError());
    return false;
  }
  bool ok = ::GetFileType(h.Get()) == FILE_TYPE_DISK;
  if (!ok) error = std::strerror(EINVAL);
  ok = ok && WriteInPlace(h.Get(), bytes, error);
  h.Reset();
  return ok;
}

int OpenRegularFile(const std::string& path) {
  if (IsDeviceName(path)) return -1;
  // Directories open only with FILE_FLAG_BACKUP_SEMANTICS, so this never opens one.
  UniqueHandle h(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) return -1;
  if (::GetFileType(h.Get()) != FILE_TYPE_DISK) return -1;
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h.Get()), _O_RDONLY | _O_BINARY);
  if (fd >= 0) h.Release();  // the descriptor owns it now
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "rb");
  if (!file) ::_close(fd);
  return file;
}

void RemovePendingTempFile() {
  if (gPending.load()) ::DeleteFileW(gPendingTemp);
}

bool CanWriteFile(const std::string& path, std::string& reason) {
  // The attributes, not _access: the C library refuses its execute bit as an invalid argument,
  // and a folder's right to make files in it is not one of its attributes (ReplaceFile finds out).
  const std::wstring target = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      reason = "is a directory";
      return false;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      reason = std::strerror(EACCES);
      return false;
    }
    return true;
  }
  std::wstring folder = FolderOf(target);
  if (folder.empty()) folder = L".";
  const DWORD folderAttributes = ::GetFileAttributesW(folder.c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = std::strerror(ENOENT);
    return false;
  }
  return true;
}

bool WriteStdoutBytes(std::string_view bytes, std::string& error) {
  // stdout is a text stream here, which would make every CR LF of a file CR CR LF: binary for
  // these bytes, text again for the lines printed after them.
  std::fflush(stdout);
  const int fd = _fileno(stdout);
  const int mode = _setmode(fd, _O_BINARY);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  const bool flushed = std::fflush(stdout) == 0;
  const int saved = errno;
  if (mode != -1) _setmode(fd, mode);
  if (!written || !flushed) {
    error = std::strerror(saved);
    return false;
  }
  return true;
}

// COM ports and files are handles here, never the C runtime's descriptors 0 to 2: a closed
// stream cannot be taken over, and writes to it fail on their own.
void GuardStandardStreams() {}

void WriteErrorText(std::string_view text) {
  std::fflush(stderr);
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err != INVALID_HANDLE_VALUE && err != nullptr && ::GetConsoleMode(err, &mode)) {
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    if (::WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
