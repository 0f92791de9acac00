// The console window's size, looked at on the waits' passes.
#include "platform/windows/console_window.h"

#include <algorithm>

namespace winconsole {
namespace {

// Both edges are inclusive: 0 to 79 is 80 columns, and the default rectangle gives 0.
int Width(const WindowRect& w) { return std::max(0, w.right - w.left + 1); }
int Height(const WindowRect& w) { return std::max(0, w.bottom - w.top + 1); }

}  // namespace

void WindowWatch::Take(const WindowRect& window, int64_t nowMs) {
  columns_ = Width(window);
  rows_ = Height(window);
  checkedMs_ = nowMs;
}

bool WindowWatch::Changed(const WindowRect& window, int64_t nowMs) {
  // Only the time moves on; the stored size stays, so a difference is reported until Take.
  checkedMs_ = nowMs;
  return Width(window) != columns_ || Height(window) != rows_;
}

int64_t WindowWatch::CapWaitMs(int64_t waitMs, int64_t nowMs) const {
  // Looked at 1000, now 1150: 50 ms remain; an overdue look gives 0.
  const int64_t next = std::max<int64_t>(0, checkedMs_ + kCheckMs - nowMs);
  return waitMs < 0 ? next : std::min(waitMs, next);
}

}  // namespace winconsole
