#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <utility>

#include "platform/windows/system_words.h"
#include "platform/windows/unique_handle.h"

namespace platform {
namespace {

class WindowsChild : public ChildProcess {
 public:
  WindowsChild(UniqueHandle process, UniqueHandle out) : process_(std::move(process)), out_(std::move(out)) {}
  ~WindowsChild() override {
    out_.Reset();
    if (!waited_) TerminateProcess(process_.Get(), 1);
    process_.Reset();
  }
  size_t ReadOutput(char* buffer, size_t size) override {
    DWORD n = 0;
    if (!ReadFile(out_.Get(), buffer, static_cast<DWORD>(size), &n, nullptr)) return 0;  // broken pipe: the end
    return n;
  }
  int Wait() override {
    WaitForSingleObject(process_.Get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process_.Get(), &code);
    waited_ = true;
    return static_cast<int>(code);
  }
  void PassSignal(int) override {}

 private:
  UniqueHandle process_;
  UniqueHandle out_;
  bool waited_ = false;
};

// One argument as CommandLineToArgvW and the C runtime split it again: quoted when it holds a
// blank or a quote, backslashes doubled before a quote and before the closing one.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    if (c == L'"') out.append(slashes * 2 + 1, L'\\');
    else out.append(slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

bool ReadStdinBytes(std::string& bytes, std::string& error) {
  bytes.clear();
  _setmode(_fileno(stdin), _O_BINARY);
  char buf[65536];
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, stdin);
    bytes.append(buf, n);
    if (n < sizeof buf) break;
  }
  if (std::ferror(stdin)) {
    error = "cannot read standard input";
    return false;
  }
  return true;
}

bool StderrIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A console is given the text as characters (its code page is the OEM one, and the device
// names hold any letter), a file or pipe gets the UTF-8 bytes.
bool WriteOutputText(const std::string& text) {
  std::fflush(stdout);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out != INVALID_HANDLE_VALUE && out != nullptr && GetConsoleMode(out, &mode)) {
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    if (WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return true;
  }
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

std::unique_ptr<ChildProcess> StartSelf(const std::vector<std::string>& args, std::string& error) {
  wchar_t self[MAX_PATH * 4];
  DWORD len = GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
  if (len == 0 || len >= sizeof self / sizeof self[0]) {
    error = "cannot find this program";
    return nullptr;
  }
  std::wstring line = Quoted(self);
  for (const std::string& a : args) line += L" " + Quoted(WideFromUtf8(a));

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE pipeRead = nullptr, pipeWrite = nullptr;
  if (!CreatePipe(&pipeRead, &pipeWrite, &inherit, 0)) {
    error = "cannot make a pipe";
    return nullptr;
  }
  UniqueHandle readEnd(pipeRead), writeEnd(pipeWrite);
  SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
  UniqueHandle nul(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nul.Get();
  start.hStdOutput = writeEnd.Get();
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info);
  // The child has its own copies of the ends it was given.
  writeEnd.Reset();
  nul.Reset();
  if (!started) {
    readEnd.Reset();
    error = "cannot start this program again (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  UniqueHandle process(info.hProcess), thread(info.hThread);
  thread.Reset();  // the child's first thread is not waited on
  return std::make_unique<WindowsChild>(std::move(process), std::move(readEnd));
}

}  // namespace platform
