// Cell array to console cells.
#include "platform/windows/console_cells.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace winconsole {

ConsoleCell CellFor(uint8_t ch, uint8_t attr) {
  ConsoleCell c;
  // Every glyph of CP437 lies in the Basic Multilingual Plane: one UTF-16 unit each.
  c.ch = static_cast<char16_t>(cp437::ToUnicode(ch));
  c.attributes = static_cast<uint16_t>(attr & 0x7F);
  return c;
}

int CursorPercent(uint16_t shape) {
  int start = shape >> 8;
  int end = shape & 0xFF;
  if ((start & 0x20) || start > end) return 0;
  // An end line beyond 7 is a monochrome adapter's shape, on its cell of 14 scan lines.
  const int lines = end > 7 ? 14 : 8;
  return std::clamp((std::min(end, lines - 1) - start + 1) * 100 / lines, 1, 100);
}

std::vector<RowSpan> ChangedRows(const uint8_t* shown, const uint8_t* cells) {
  constexpr size_t kRowBytes = platform::kColumns * 2;
  std::vector<RowSpan> spans;
  for (int row = 0; row < platform::kRows; ++row) {
    size_t off = static_cast<size_t>(row) * kRowBytes;
    if (shown && std::memcmp(shown + off, cells + off, kRowBytes) == 0) continue;
    if (!spans.empty() && spans.back().first + spans.back().count == row) {
      ++spans.back().count;
    } else {
      spans.push_back({row, 1});
    }
  }
  return spans;
}

std::vector<ConsoleCell> RowCells(const uint8_t* cells, RowSpan rows) {
  std::vector<ConsoleCell> out;
  if (rows.first < 0 || rows.count <= 0 || rows.first + rows.count > platform::kRows) return out;
  out.reserve(static_cast<size_t>(rows.count) * platform::kColumns);
  const uint8_t* p = cells + static_cast<size_t>(rows.first) * platform::kColumns * 2;
  for (int i = 0; i < rows.count * platform::kColumns; ++i, p += 2) out.push_back(CellFor(p[0], p[1]));
  return out;
}

}  // namespace winconsole
