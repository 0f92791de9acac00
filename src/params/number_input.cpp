// The one-line number input and the decimals formatter shared by the editor and the jog screen.
#include <string>

#include "params/editor.h"
#include "params/key_input.h"
#include "platform/screen.h"

namespace params {
namespace {

constexpr size_t kMaxNumberLength = 11;

bool Accept(int key, std::string& text) {
  if (key > 0xFF) return false;
  const char c = static_cast<char>(key);
  const bool digit = c >= '0' && c <= '9';
  if (!digit && c != '-' && (c != '.' || text.find('.') != std::string::npos)) return false;
  text.push_back(c);
  console::Write(c);
  return true;
}

}  // namespace

std::string ReadNumberInput(uint8_t firstKey) {
  const int x = console::WhereX();
  const int y = console::WhereY();
  console::Write(std::string(10, ' '));
  console::GotoXY(x, y);
  std::string text;
  if (firstKey != 0) Accept(firstKey, text);
  for (;;) {
    const int key = ReadKeyCode();
    // The key after the 11th character ends the input and is dropped, whatever it is.
    if (text.size() >= kMaxNumberLength) break;
    if (key == kKeyReturn || key == kKeyEsc) break;
    Accept(key, text);
  }
  return text;
}

void FormatDecimals(std::string& number, int decimals) {
  if (decimals < 0) decimals = 0;
  const size_t point = number.rfind('.');
  if (point == std::string::npos) {
    number += '.';
    number.append(static_cast<size_t>(decimals), '0');
  } else {
    const size_t have = number.size() - point - 1;
    const size_t want = static_cast<size_t>(decimals);
    if (have > want) number.erase(point + 1 + want);
    else number.append(want - have, '0');
  }
  if (number.size() > 255) number.resize(255);
}

}  // namespace params
