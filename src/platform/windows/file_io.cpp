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

namespace platform {
namespace {

// The temporary file of the save in progress, for the console control handler; empty when none.
wchar_t gPendingTemp[MAX_PATH * 4];
std::atomic<bool> gPending{false};

std::wstring Wide(const std::string& cp437Text) {
  std::wstring out;
  out.reserve(cp437Text.size());
  for (char c : cp437Text) {
    auto b = static_cast<uint8_t>(c);
    out.push_back(static_cast<wchar_t>(b < 0x80 ? b : cp437::ToUnicode(b)));
  }
  return out;
}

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

// The file-name part of a path (after the last '\', '/' or drive colon).
size_t NameStart(const std::string& path) {
  size_t pos = path.find_last_of("\\/:");
  return pos == std::string::npos ? 0 : pos + 1;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, with any extension and
// trailing dots or blanks: such a name is never a file to read or to save over.
bool IsDeviceName(const std::string& path) {
  std::string name = path.substr(NameStart(path));
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$")
    return true;
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
         name[3] >= '1' && name[3] <= '9';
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

bool WriteInPlace(HANDLE h, std::string_view bytes, std::string& error) {
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(h) || !WriteAll(h, bytes) ||
      !::FlushFileBuffers(h)) {
    error = Reason(::GetLastError());
    return false;
  }
  return true;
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
  HANDLE existing = INVALID_HANDLE_VALUE;
  if (exists) {
    existing = ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
      error = Reason(::GetLastError());
      return false;
    }
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      ::CloseHandle(existing);
      error = std::strerror(EINVAL);
      return false;
    }
  }
  const std::wstring finalTarget = exists ? FinalPath(existing, target) : target;
  const std::wstring folder = FolderOf(finalTarget);

  // A fresh temporary name: CREATE_NEW never opens a file that is there already.
  std::random_device random;
  std::wstring temp;
  HANDLE fd = INVALID_HANDLE_VALUE;
  DWORD createError = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100 && fd == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t name[32];
    std::swprintf(name, std::size(name), L".vexa-save-%08x", static_cast<unsigned>(random()));
    temp = folder + name;
    if (temp.size() >= std::size(gPendingTemp)) {
      createError = ERROR_FILENAME_EXCED_RANGE;
      break;
    }
    fd = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fd == INVALID_HANDLE_VALUE) {
      createError = ::GetLastError();
      if (createError != ERROR_FILE_EXISTS && createError != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (fd == INVALID_HANDLE_VALUE) {
    bool ok = false;
    // A folder the user may not write in: the existing file itself is written instead.
    if (existing != INVALID_HANDLE_VALUE && createError == ERROR_ACCESS_DENIED) {
      ok = WriteInPlace(existing, bytes, error);
    } else {
      error = Reason(createError);
    }
    if (existing != INVALID_HANDLE_VALUE) ::CloseHandle(existing);
    return ok;
  }
  std::wmemcpy(gPendingTemp, temp.c_str(), temp.size() + 1);
  gPending = true;

  bool ok = WriteAll(fd, bytes) && ::FlushFileBuffers(fd);
  if (!ok) error = Reason(::GetLastError());
  if (!::CloseHandle(fd) && ok) {
    ok = false;
    error = Reason(::GetLastError());
  }
  if (existing != INVALID_HANDLE_VALUE) ::CloseHandle(existing);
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

int OpenRegularFile(const std::string& path) {
  if (IsDeviceName(path)) return -1;
  // Directories open only with FILE_FLAG_BACKUP_SEMANTICS, so this never opens one.
  HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return -1;
  }
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(h);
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
