/*
 * Turns system error codes into UTF-8 text, and UTF-8 into the UTF-16 that wide Windows calls
 * take. SystemWords falls back to "error N", so its result is not empty; WideFromUtf8 gives an
 * empty string when conversion fails.
 */
#include "platform/windows/system_words.h"

#include <windows.h>

namespace platform {

std::string SystemWords(unsigned long err) {
  wchar_t* text = nullptr;
  // ALLOCATE_BUFFER stores a new buffer's address in text, hence the cast and the LocalFree below.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n && text) {
    int len = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<size_t>(len));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), out.data(), len, nullptr, nullptr);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  }
  if (text) LocalFree(text);
  if (out.empty()) out = "error " + std::to_string(err);
  return out;
}

std::wstring WideFromUtf8(std::string_view text) {
  // MultiByteToWideChar rejects a length of 0. The explicit size matters too, as a string_view
  // need not end in a null.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}

}  // namespace platform
