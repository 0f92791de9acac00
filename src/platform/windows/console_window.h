// The console window's size as the tool sees it. A console reports a new size of its screen
// buffer with an input record, but a window made smaller over an unchanged buffer (the classic
// console with "wrap text on resize" off, Windows Terminal in some modes) reports nothing: the
// visible window is therefore also looked at on the waits' passes, at most every kCheckMs, and
// a wait while the console is shown never sleeps longer than that. Plain code without
// <windows.h>, so it is built and tested on every system.
#pragma once
#include <cstdint>

namespace winconsole {

// The visible window of a screen buffer (srWindow of CONSOLE_SCREEN_BUFFER_INFO, inclusive).
struct WindowRect {
  int left = 0, top = 0, right = -1, bottom = -1;
};

class WindowWatch {
 public:
  // How late a size change without a record is seen at the most; short enough that a jog is
  // stopped at once as far as the user can tell, long enough that an idle tool costs nothing.
  static constexpr int64_t kCheckMs = 200;

  // The size taken as the console's (at start, after a resize was handled).
  void Take(const WindowRect& window, int64_t nowMs);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // True when the window is to be looked at again.
  bool Due(int64_t nowMs) const { return nowMs - checkedMs_ >= kCheckMs; }
  // Notes the window just looked at; true when its size differs from the one taken.
  bool Changed(const WindowRect& window, int64_t nowMs);
  // The wait's time-out capped so that the next look is on time; waitMs < 0 is "no limit".
  int64_t CapWaitMs(int64_t waitMs, int64_t nowMs) const;

 private:
  int columns_ = 0, rows_ = 0;
  int64_t checkedMs_ = INT64_MIN / 2;
};

}  // namespace winconsole
