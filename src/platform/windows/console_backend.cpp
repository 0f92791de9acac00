// The real backend on the Windows console.
#include "platform/windows/console_backend.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

#include <windows.h>

#include "platform/cp437.h"
#include "platform/motion_stop.h"
#include "platform/term_clock.h"
#include "platform/texts.h"
#include "platform/termination.h"
#include "platform/windows/console_cells.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/console_window.h"
#include "platform/wait_set.h"

namespace platform {
namespace {

constexpr int kHangUp = 1;     // the window closed, logoff, shutdown: as SIGHUP
constexpr int kInterrupt = 2;  // Ctrl+C or Ctrl+Break without the screen: as SIGINT

// What the control handler (on a thread of its own) shares with the waits, and what the crash
// filter needs to give the user's screen buffer back.
std::atomic<int> gPending{0};
HANDLE gWake = nullptr;  // set when gPending is; wakes every wait
HANDLE gDone = nullptr;  // set when the screen is given back
std::atomic<HANDLE> gUserBuffer{nullptr};
std::atomic<HANDLE> gInput{nullptr};
std::atomic<DWORD> gInputMode{0};
// While the screen is up, Ctrl+C and Ctrl+Break that come as control events are keys: counted
// here, queued as 03h by the next look at the console's input.
std::atomic<bool> gScreenKeys{false};
std::atomic<int> gControlKeys{0};

void GiveBackConsole() {
  if (HANDLE user = gUserBuffer.exchange(nullptr)) SetConsoleActiveScreenBuffer(user);
  // Quick edit and insert mode are only set again with the extended flags; without them older
  // consoles leave quick edit off after the tool.
  if (HANDLE in = gInput.exchange(nullptr)) SetConsoleMode(in, gInputMode.load() | ENABLE_EXTENDED_FLAGS);
}

BOOL WINAPI OnControl(DWORD type) { return ConsoleControlEvent(type) ? TRUE : FALSE; }

}  // namespace

bool ConsoleControlEvent(unsigned long type) {
  switch (type) {
    // With processed input off Windows gives Ctrl+C as a key record, but any program on the same
    // console can raise the event (GenerateConsoleCtrlEvent), and Wine raises it for the key
    // itself, without a record. On the screen both are the key 03h, as on Linux; without the
    // screen they end the command.
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (gScreenKeys.load()) {
        gControlKeys.fetch_add(1);
      } else if (gPending.load() == 0) {
        gPending.store(kInterrupt);
      }
      SetEvent(gWake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      gPending.store(kHangUp);
      SetEvent(gWake);
      // The process ends when this returns: give the tool the time to end its waits, let a
      // save finish and give the screen back (the system allows about five seconds).
      WaitForSingleObject(gDone, 4500);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  GiveBackConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int PendingTermination() { return gPending.load(); }

ConsoleBackend::ConsoleBackend(std::string com1, std::string com2)
    : LinePortsBackend(std::move(com1), std::move(com2)) {
  if (!gWake) gWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!gDone) gDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ConsoleBackend::~ConsoleBackend() { Stop(); }

void ConsoleBackend::Start() {
  if (started_) return;
  // The console itself, also when the standard handles are redirected.
  in_.Reset(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr));
  user_.Reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr));
  DWORD mode = 0;
  if (!in_.Valid() || !user_.Valid() || !GetConsoleMode(in_.Get(), &mode)) {
    in_.Reset();
    user_.Reset();
    throw std::runtime_error("no console to run in");
  }
  inMode_ = mode;
  buffer_.Reset(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr));
  if (!buffer_.Valid()) {
    in_.Reset();
    user_.Reset();
    buffer_.Reset();
    throw std::runtime_error("cannot make a console screen buffer");
  }
  ResetEvent(gDone);
  gPending.store(0);
  gInputMode.store(inMode_);
  gInput.store(in_.Get());
  gUserBuffer.store(user_.Get());
  SetUnhandledExceptionFilter(OnCrash);
  SetConsoleCtrlHandler(OnControl, TRUE);
  // Keys as records, size changes as records; no line editing, no echo, and Ctrl+C as a key.
  // Quick edit off: a mouse click would otherwise stop the program until the next key.
  SetConsoleMode(in_.Get(), ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleActiveScreenBuffer(buffer_.Get());
  started_ = true;
  keys_.clear();
  gControlKeys.store(0);
  gScreenKeys.store(true);
  UpdateSize();
}

void ConsoleBackend::StartHeadless() {
  if (started_ || headless_) return;
  ResetEvent(gDone);
  gPending.store(0);
  // Nothing of the console changes: the handler only ends the waits.
  SetConsoleCtrlHandler(OnControl, TRUE);
  headless_ = true;
}

void ConsoleBackend::Stop() {
  if (headless_) {
    headless_ = false;
    SetConsoleCtrlHandler(OnControl, FALSE);
    SetEvent(gDone);
  }
  if (!started_) return;
  started_ = false;
  gScreenKeys.store(false);
  GiveBackConsole();
  SetConsoleCtrlHandler(OnControl, FALSE);
  SetUnhandledExceptionFilter(nullptr);
  buffer_.Reset();
  user_.Reset();
  in_.Reset();
  shownValid_ = false;
  cursorPercent_ = cursorX_ = cursorY_ = -1;
  SetEvent(gDone);
}

// --- window size, ending ---

void ConsoleBackend::UpdateSize() {
  resized_ = false;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_.Get(), &info)) return;
  window_.Take({info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom}, MonotonicNowMs());
  columns_ = window_.Columns();
  rows_ = window_.Rows();
  // A buffer as large as the window: no scroll bars, and the window shows its top left.
  if (info.dwSize.X != columns_ || info.dwSize.Y != rows_ || info.srWindow.Left != 0 || info.srWindow.Top != 0) {
    SMALL_RECT window{0, 0, static_cast<SHORT>(columns_ - 1), static_cast<SHORT>(rows_ - 1)};
    SetConsoleWindowInfo(buffer_.Get(), TRUE, &window);
    SetConsoleScreenBufferSize(buffer_.Get(), COORD{static_cast<SHORT>(columns_), static_cast<SHORT>(rows_)});
  }
  ClearBuffer();
  shownValid_ = false;
  cursorPercent_ = cursorX_ = cursorY_ = -1;
}

void ConsoleBackend::CheckWindow() {
  const int64_t now = MonotonicNowMs();
  if (!window_.Due(now)) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_.Get(), &info)) return;
  if (window_.Changed({info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom}, now))
    resized_ = true;
}

void ConsoleBackend::ClearBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_.Get(), &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y), done = 0;
  FillConsoleOutputCharacterW(buffer_.Get(), L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(buffer_.Get(), 0x07, cells, COORD{0, 0}, &done);
}

void ConsoleBackend::Service() {
  if (!started_) {
    if (int sig = gPending.load(); sig && !StoppingMotion()) throw Terminated{sig};
    return;
  }
  // The motion stop runs after a closed window (logoff, shutdown), to end a jog before the tool
  // goes: its waits go on.
  const bool stopping = StoppingMotion();
  if (int sig = gPending.load(); sig && !stopping) throw Terminated{sig};
  if (resized_) UpdateSize();
  if (TooSmall() && !stopping) {
    // Behind the notice no key reaches the screen that could end a running jog: stop it first.
    StopMotion();
    if (int sig = gPending.load()) throw Terminated{sig};
    BlockWhileTooSmall();
  }
}

// The program's logic stays in the wait that noticed it. Keys typed at the notice are dropped
// (the user cannot see what they would do); Ctrl+C ends the program.
void ConsoleBackend::BlockWhileTooSmall() {
  while (TooSmall()) {
    DrawTooSmall();
    WaitSet set;
    set.AddHandle(gWake);
    set.AddHandle(in_.Get());
    const int64_t now = MonotonicNowMs();
    set.Wait(now + window_.CapWaitMs(-1, now));
    if (int sig = gPending.load()) throw Terminated{sig};
    keys_.clear();
    ReadInput();
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == 0x00) ++i;  // a scan code follows
      else if (keys_[i] == 0x03) throw Terminated{kInterrupt};
    }
    keys_.clear();
    CheckWindow();
    if (resized_) UpdateSize();
  }
  shownValid_ = false;
}

void ConsoleBackend::ReadInput() {
  for (int n = gControlKeys.exchange(0); n > 0; --n)
    if (keys_.size() < kKeyLimit) keys_.push_back(0x03);
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(in_.Get(), &count)) throw Terminated{kHangUp};
    if (count == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(in_.Get(), records, std::min<DWORD>(count, 64), &got)) throw Terminated{kHangUp};
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized_ = true;
        continue;
      }
      if (r.EventType != KEY_EVENT) continue;  // mouse, focus, menu
      const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
      winconsole::KeyEvent event;
      event.keyDown = k.bKeyDown != FALSE;
      event.repeatCount = k.wRepeatCount;
      event.virtualKey = k.wVirtualKeyCode;
      event.scanCode = k.wVirtualScanCode;
      event.ch = static_cast<char16_t>(k.uChar.UnicodeChar);
      event.controlState = k.dwControlKeyState;
      std::vector<uint8_t> codes = winconsole::KeyCodes(event);
      if (keys_.size() + codes.size() > kKeyLimit) {
        if (!overflowBeeped_) Beep();  // keys typed ahead beyond the queue are dropped
        overflowBeeped_ = true;
        continue;
      }
      overflowBeeped_ = false;
      keys_.insert(keys_.end(), codes.begin(), codes.end());
    }
  }
}

// --- the console's part of the one wait ---

LinePortsBackend::KeyStep ConsoleBackend::BeforeWait(bool forKey) {
  Service();
  if (!started_) return KeyStep::kWait;
  CheckWindow();
  if (resized_) return KeyStep::kLookAgain;
  // The cursor is placed only where the program waits for a key, as on Linux.
  if (!StoppingMotion()) Draw(forKey);
  ReadInput();
  if (resized_) return KeyStep::kLookAgain;
  return forKey && !keys_.empty() ? KeyStep::kKeyThere : KeyStep::kWait;
}

// The window is looked at again on time (a smaller window may send no record).
int64_t ConsoleBackend::KeysDueMs(bool) {
  if (!started_) return WaitSet::kNoDeadline;
  const int64_t now = MonotonicNowMs();
  return now + window_.CapWaitMs(-1, now);
}

WaitSet::Entry ConsoleBackend::AddKeys(WaitSet& set, bool) {
  set.AddHandle(gWake);
  return started_ ? set.AddHandle(in_.Get()) : WaitSet::kNone;
}

bool ConsoleBackend::KeyAtDeadline(bool forKey, bool fired) {
  // A time-out saw no input: the console is asked again only when it signalled some (each
  // question is a round trip to the console host).
  if (started_ && fired) ReadInput();
  return forKey && !keys_.empty();
}

// --- clock ---

int64_t ConsoleBackend::MonotonicMs() { return MonotonicNowMs(); }
int64_t ConsoleBackend::TimeOfDayMs() { return LocalTimeOfDayMs(); }
void ConsoleBackend::Pause(int ms) { Wait(MonotonicNowMs() + (ms > 0 ? ms : 0), false); }

// --- keyboard ---

bool ConsoleBackend::KeyAvailable() {
  if (int sig = gPending.load(); sig && !StoppingMotion()) throw Terminated{sig};
  if (!started_) return false;
  // A look for a key is where the screens that never block on the keyboard show the cursor.
  if (!TooSmall()) Draw(true);
  if (!keys_.empty()) return true;
  ReadInput();
  return !keys_.empty();
}

uint8_t ConsoleBackend::ReadKey() {
  if (!started_) throw std::logic_error("ReadKey without a console");
  Wait(keys_.empty() ? std::numeric_limits<int64_t>::max() : 0, true);
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ConsoleBackend::WaitKey(int ms) {
  if (!keys_.empty()) {
    Wait(0, true);
    return true;
  }
  return Wait(MonotonicNowMs() + (ms > 0 ? ms : 0), true);
}

bool ConsoleBackend::DropKeysThroughEscape() {
  if (!started_) return false;
  ReadInput();
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == 0x00) {
      ++i;  // the scan code after 00h is no Esc
    } else if (keys_[i] == 0x1B) {
      keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(i + 1));
      return true;
    }
  }
  return false;
}

// --- screen ---

void ConsoleBackend::Draw(bool placeCursor) {
  if (!started_ || TooSmall()) return;
  const uint8_t* cells = Cells();
  const int percent = winconsole::CursorPercent(cursorShape_);
  // Hidden before drawing, so that it is never seen wandering.
  if (percent == 0) ShowCursor(0, 0, 0, false);
  for (const winconsole::RowSpan& span : winconsole::ChangedRows(shownValid_ ? shown_ : nullptr, cells)) {
    std::vector<winconsole::ConsoleCell> row = winconsole::RowCells(cells, span);
    std::vector<CHAR_INFO> out(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
      out[i].Char.UnicodeChar = static_cast<WCHAR>(row[i].ch);
      out[i].Attributes = row[i].attributes;
    }
    SMALL_RECT region{0, static_cast<SHORT>(span.first), static_cast<SHORT>(kColumns - 1),
                      static_cast<SHORT>(span.first + span.count - 1)};
    WriteConsoleOutputW(buffer_.Get(), out.data(), COORD{static_cast<SHORT>(kColumns), static_cast<SHORT>(span.count)},
                        COORD{0, 0}, &region);
  }
  std::copy(cells, cells + kScreenBytes, shown_);
  shownValid_ = true;
  ShowCursor(percent, console::ScreenCursorX() - 1, console::ScreenCursorY() - 1, placeCursor);
}

void ConsoleBackend::ShowCursor(int percent, int x, int y, bool place) {
  if (place && x >= 0 && y >= 0 && x < kColumns && y < kRows && (x != cursorX_ || y != cursorY_)) {
    SetConsoleCursorPosition(buffer_.Get(), COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
    cursorX_ = x;
    cursorY_ = y;
  }
  if (percent == cursorPercent_) return;
  CONSOLE_CURSOR_INFO info{};
  info.dwSize = static_cast<DWORD>(percent == 0 ? 25 : percent);
  info.bVisible = percent != 0;
  SetConsoleCursorInfo(buffer_.Get(), &info);
  cursorPercent_ = percent;
}

void ConsoleBackend::DrawTooSmall() {
  ClearBuffer();
  ShowCursor(0, 0, 0, false);
  using namespace texts::txt;
  const std::string lines[] = {
      std::string(texts::Tx(kTooSmall)) + std::to_string(columns_) + " x " + std::to_string(rows_),
      std::string(texts::Tx(kTooSmallNeeded)),
      std::string(texts::Tx(kTooSmallEnlarge)),
      std::string(texts::Tx(kTooSmallQuit)),
  };
  for (int y = 0; y < 4 && y < rows_; ++y) {
    const std::string& cp = lines[y];
    const int width = std::min(static_cast<int>(cp.size()), columns_);
    if (width <= 0) continue;
    std::vector<CHAR_INFO> out(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
      winconsole::ConsoleCell c = winconsole::CellFor(static_cast<uint8_t>(cp[static_cast<size_t>(x)]), 0x0F);
      out[static_cast<size_t>(x)].Char.UnicodeChar = static_cast<WCHAR>(c.ch);
      out[static_cast<size_t>(x)].Attributes = c.attributes;
    }
    SMALL_RECT region{0, static_cast<SHORT>(y), static_cast<SHORT>(width - 1), static_cast<SHORT>(y)};
    WriteConsoleOutputW(buffer_.Get(), out.data(), COORD{static_cast<SHORT>(width), 1}, COORD{0, 0}, &region);
  }
  shownValid_ = false;  // drawn anew once the window is large enough
}

void ConsoleBackend::Present() {
  if (!started_) return;
  if (TooSmall()) DrawTooSmall();
  else Draw(false);
}

void ConsoleBackend::SetCursorShape(uint8_t start, uint8_t end) {
  cursorShape_ = static_cast<uint16_t>((start << 8) | end);
}

uint16_t ConsoleBackend::CursorShape() { return cursorShape_; }

void ConsoleBackend::Beep() {
  if (started_) MessageBeep(0xFFFFFFFF);
}

// --- serial ports ---

bool ConsoleBackend::TakeTraceFailure(TraceFailure& failure) {
  // Without the console there is no window: the line after the end says it.
  if (!started_ || !trace_.Failed() || traceFailureShown_) return false;
  traceFailureShown_ = true;
  failure = trace_.Failure();
  return true;
}

std::unique_ptr<SystemBackend> MakeSystemBackend(std::string com1, std::string com2) {
  return std::make_unique<ConsoleBackend>(std::move(com1), std::move(com2));
}

}  // namespace platform
