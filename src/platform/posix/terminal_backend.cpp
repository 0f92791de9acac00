// The real backend on a terminal and tty devices.
#include "platform/posix/terminal_backend.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <clocale>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/motion_stop.h"
#include "platform/posix/presenter.h"
#include "platform/screen.h"
#include "platform/term_clock.h"
#include "platform/posix/term_signals.h"
#include "platform/posix/unique_fd.h"
#include "platform/wait_set.h"

namespace platform {
namespace {

// xterm's "meta sends escape": Alt+key arrives as Esc + key, which the decoder reads as the
// PC's Alt code. Terminals without the mode ignore it (tmux and VTE send Esc + key anyway).
constexpr char kMetaSendsEscapeOn[] = "\033[?1036h";
constexpr char kMetaSendsEscapeOff[] = "\033[?1036l";

bool LocaleIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

std::string Cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// The terminal as the decoder's byte source.
struct TerminalSource : ByteSource {
  int fd;
  bool gone = false;
  explicit TerminalSource(int f) : fd(f) {}
  size_t ReadAvailable(uint8_t* buf, size_t max) override {
    for (;;) {
      ssize_t n = read(fd, buf, max);
      if (n > 0) return static_cast<size_t>(n);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
      gone = true;  // end of file or EIO: the terminal hung up
      return 0;
    }
  }
};

}  // namespace

TerminalBackend::TerminalBackend(std::string com1, std::string com2, std::string tty)
    : LinePortsBackend(std::move(com1), std::move(com2)), ttyPath_(std::move(tty)),
      decoder_([] { return MonotonicNowMs(); }) {
  std::signal(SIGPIPE, SIG_IGN);  // a trace FIFO whose reader left: the write fails with EPIPE
}

TerminalBackend::~TerminalBackend() { Stop(); }

void TerminalBackend::Start() {
  if (screen_) return;
  std::setlocale(LC_ALL, "");
  // The screen is drawn in Unicode; a terminal started under the C locale is almost always a
  // UTF-8 terminal all the same.
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  bool utf8 = LocaleIsUtf8();

  UniqueFd out(open(ttyPath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!out.Valid()) throw std::runtime_error("cannot open the terminal " + ttyPath_ + ": " + std::strerror(errno));
  if (!isatty(out.Get()) || tcgetattr(out.Get(), &shellModes_) != 0)
    throw std::runtime_error(ttyPath_ + " is not a terminal");
  // A second descriptor of our own for the keys: non-blocking there does not make curses'
  // writes on the other one fail when the terminal is slow.
  UniqueFd in(open(ttyPath_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  // Each descriptor passes to its stream once the stream holds it; one that did not get a
  // stream is closed by its owner here.
  outFile_ = fdopen(out.Get(), "w");
  if (outFile_) out.Release();
  inFile_ = in.Valid() ? fdopen(in.Get(), "r") : nullptr;
  if (inFile_) in.Release();
  if (!outFile_ || !inFile_) {
    CloseTerminalFiles();
    throw std::runtime_error("cannot open the terminal " + ttyPath_);
  }
  outFd_ = fileno(outFile_);
  inFd_ = fileno(inFile_);

  // Our handlers first: curses then leaves SIGINT, SIGTERM and SIGWINCH alone.
  termsignals::Install(outFd_, shellModes_);
  screen_ = newterm(nullptr, outFile_, inFile_);
  if (!screen_) {
    termsignals::Uninstall();
    CloseTerminalFiles();
    const char* term = getenv("TERM");
    throw std::runtime_error(std::string("unknown terminal type '") + (term ? term : "") + "'");
  }
  set_term(screen_);
  // A terminal that cannot place the cursor (dumb, a printing terminal, an editor's shell
  // buffer) would get the screen as a stream of rows: refuse it before anything is drawn.
  if (Cap("cup").empty()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    tcsetattr(outFd_, TCSADRAIN, &shellModes_);
    termsignals::Uninstall();
    CloseTerminalFiles();
    const char* term = getenv("TERM");
    throw std::runtime_error(std::string("the terminal type '") + (term ? term : "") +
                             "' cannot place the cursor; a full-screen terminal is needed (xterm, the Linux console, tmux)");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // our decoder reads the key sequences
  typeahead(-1);          // curses must not read the key bytes to decide about its updates
  intrflush(stdscr, FALSE);
  // Raw bytes in full: no stripping of bit 8 (8-bit meta, UTF-8), no CR/LF translation.
  struct termios t {};
  if (tcgetattr(outFd_, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    tcsetattr(outFd_, TCSANOW, &t);
    def_prog_mode();
  }

  for (const std::string& name : KeyDecoder::TerminfoKeyNames()) {
    std::string s = Cap(name.c_str());
    if (!s.empty()) decoder_.AddTerminfoKey(name, s);
  }
  // For a crash: leave the alternate screen, show the cursor, plain attributes, Alt mode off.
  std::string restore = Cap("sgr0") + Cap("op") + Cap("cnorm") + Cap("rmcup") + kMetaSendsEscapeOff;
  termsignals::SetRestoreBytes(restore);
  WriteTerminal(kMetaSendsEscapeOn);

  presenter::Start(utf8);
  UpdateSize();
  if (TooSmall() && AskToGrow()) {
    termsignals::SetRestoreBytes(restore + ResizeRequest(grownFrom_.width, grownFrom_.height));
  }
}

// xterm's window operation "resize to rows ; columns characters". xterm honours it only with
// allowWindowOps set (off by default); terminals that do not take it (tmux, the Linux console)
// ignore it.
std::string TerminalBackend::ResizeRequest(int width, int height) {
  return "\033[8;" + std::to_string(height) + ";" + std::to_string(width) + "t";
}

// Most terminal windows open at 80 x 24, one row short. The answer, if any, is a SIGWINCH; a
// window manager takes some tens of milliseconds to resize, so the wait is a few hundred.
bool TerminalBackend::AskToGrow() {
  constexpr int kGrowWaitMs = 400;
  Size before{columns_, rows_};
  WriteTerminal(ResizeRequest(std::max(columns_, kColumns), std::max(rows_, kRows)).c_str());
  int64_t deadline = MonotonicNowMs() + kGrowWaitMs;
  while (TooSmall()) {
    if (MsLeft(deadline) == 0) break;
    WaitSet set;
    if (set.AddFd(termsignals::WakeFd()) == WaitSet::kNone) break;
    set.Wait(deadline);
    termsignals::DrainWake();
    if (int sig = termsignals::Pending()) throw Terminated{sig};
    if (termsignals::TakeResize()) UpdateSize();
  }
  if (columns_ == before.width && rows_ == before.height) return false;
  grownFrom_ = before;
  grownTo_ = Size{columns_, rows_};
  return true;
}

void TerminalBackend::StartHeadless() {
  if (screen_ || headless_) return;
  struct termios none {};
  termsignals::Install(-1, none);  // no terminal to restore: the handlers only end the waits
  headless_ = true;
}

void TerminalBackend::Stop() {
  trace_.Flush();
  if (headless_) {
    termsignals::Uninstall();
    headless_ = false;
  }
  if (!screen_) return;
  set_term(screen_);
  curs_set(1);
  endwin();  // shell modes, normal cursor, primary screen
  WriteTerminal(kMetaSendsEscapeOff);
  // The window the program made larger gets its old size back, unless the user has resized it
  // since.
  if (grownFrom_.width > 0) {
    struct winsize ws {};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col == grownTo_.width && ws.ws_row == grownTo_.height)
      WriteTerminal(ResizeRequest(grownFrom_.width, grownFrom_.height).c_str());
    grownFrom_ = grownTo_ = Size{};
  }
  tcsetattr(outFd_, TCSADRAIN, &shellModes_);
  delscreen(screen_);
  screen_ = nullptr;
  presenter::Reset();
  termsignals::Uninstall();
  CloseTerminalFiles();
  decoder_.Clear();
}

void TerminalBackend::CloseTerminalFiles() {
  if (outFile_) fclose(outFile_);
  if (inFile_) fclose(inFile_);
  outFile_ = inFile_ = nullptr;
  outFd_ = inFd_ = -1;
}

void TerminalBackend::WriteTerminal(const char* bytes) {
  size_t len = std::strlen(bytes);
  size_t done = 0;
  while (done < len) {
    ssize_t n = write(outFd_, bytes + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// --- terminal size, signals ---

void TerminalBackend::UpdateSize() {
  struct winsize ws {};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
  }
  columns_ = COLS;
  rows_ = LINES;
  presenter::Invalidate();
}

bool TerminalBackend::TooSmall() const { return columns_ < kColumns || rows_ < kRows; }

void TerminalBackend::Service() {
  if (!screen_) {
    if (headless_) {
      termsignals::DrainWake();
      if (int sig = termsignals::Pending()) throw Terminated{sig};
    }
    return;
  }
  // Drain first, then look at the flags: a signal after the drain leaves a byte that wakes the
  // next poll, so none can be missed.
  termsignals::DrainWake();
  // The motion stop runs after a signal, to end a jog before the tool goes: its waits go on.
  const bool stopping = StoppingMotion();
  if (int sig = termsignals::Pending(); sig && !stopping) throw Terminated{sig};
  if (termsignals::TakeResize()) UpdateSize();
  if (TooSmall() && !stopping) {
    // Behind the notice no key reaches the screen that could end a running jog: stop it first.
    StopMotion();
    if (int sig = termsignals::Pending()) throw Terminated{sig};
    BlockWhileTooSmall();
  }
}

// The program's logic simply stays in the wait that noticed it. Keys typed at the notice are
// dropped (the user cannot see what they would do); Ctrl+C ends the program.
void TerminalBackend::BlockWhileTooSmall() {
  while (TooSmall()) {
    presenter::DrawTooSmall(columns_, rows_);
    WaitSet set;
    set.AddFd(termsignals::WakeFd());
    const WaitSet::Entry keys = set.AddFd(inFd_);
    set.Wait(WaitSet::kNoDeadline);
    termsignals::DrainWake();
    if (int sig = termsignals::Pending()) throw Terminated{sig};
    if (termsignals::TakeResize()) UpdateSize();
    if (set.Fired(keys)) {
      uint8_t buf[256];
      TerminalSource src(inFd_);
      size_t n;
      while ((n = src.ReadAvailable(buf, sizeof buf)) > 0)
        if (std::memchr(buf, 0x03, n)) throw Terminated{SIGINT};
      if (src.gone) throw Terminated{SIGHUP};
    }
  }
  presenter::Invalidate();
}

void TerminalBackend::ReadTerminal() {
  TerminalSource src(inFd_);
  decoder_.Poll(src);
  if (decoder_.TakeOverflow()) Beep();  // keys typed ahead beyond the queue are dropped
  if (src.gone) throw Terminated{SIGHUP};
}

// --- the terminal's part of the one wait ---

LinePortsBackend::KeyStep TerminalBackend::BeforeWait(bool forKey) {
  Service();
  // The cursor is placed only where the program waits for a key: a transaction's waits put
  // output into other windows, and a cursor following it would jump about.
  if (screen_ && !StoppingMotion()) presenter::Draw(cursorShape_, forKey);
  if (forKey && screen_) {
    ReadTerminal();
    if (decoder_.KeyAvailable()) return KeyStep::kKeyThere;
  }
  return KeyStep::kWait;
}

int64_t TerminalBackend::KeysDueMs(bool forKey) { return forKey ? decoder_.DeadlineMs() : WaitSet::kNoDeadline; }

WaitSet::Entry TerminalBackend::AddKeys(WaitSet& set, bool forKey) {
  set.AddFd(termsignals::WakeFd());
  return forKey && screen_ ? set.AddFd(inFd_) : WaitSet::kNone;
}

void TerminalBackend::KeysFired(unsigned events) {
  if (events == WaitSet::kHangUp) throw Terminated{SIGHUP};  // hung up with nothing left to read
}

bool TerminalBackend::KeyAtDeadline(bool forKey, bool) {
  if (!forKey || !screen_) return false;
  ReadTerminal();
  return decoder_.KeyAvailable();
}

// --- clock ---

int64_t TerminalBackend::MonotonicMs() { return MonotonicNowMs(); }
int64_t TerminalBackend::TimeOfDayMs() { return LocalTimeOfDayMs(); }

void TerminalBackend::Pause(int ms) { Wait(MonotonicNowMs() + (ms > 0 ? ms : 0), false, -1); }

// --- keyboard ---

bool TerminalBackend::KeyAvailable() {
  if (!screen_) {
    Service();
    return false;
  }
  if (int sig = termsignals::Pending()) throw Terminated{sig};
  // A look for a key is where the screens that never block on the keyboard (jog screen, program
  // editor) show the cursor; with nothing changed this sends nothing.
  if (!TooSmall()) presenter::Draw(cursorShape_, true);
  if (decoder_.KeyAvailable()) return true;
  ReadTerminal();
  return decoder_.KeyAvailable();
}

uint8_t TerminalBackend::ReadKey() {
  if (!screen_) throw std::logic_error("ReadKey without a terminal");
  if (!decoder_.KeyAvailable()) Wait(std::numeric_limits<int64_t>::max(), true, -1);
  else Wait(0, true, -1);  // still bring the terminal up to date and notice signals
  return decoder_.TakeKey();
}

bool TerminalBackend::WaitKey(int ms) {
  if (decoder_.KeyAvailable()) {
    Wait(0, true, -1);
    return true;
  }
  return Wait(MonotonicNowMs() + (ms > 0 ? ms : 0), true, -1);
}

bool TerminalBackend::DropKeysThroughEscape() {
  if (!screen_) return false;
  ReadTerminal();
  // A lone Esc counts once nothing has followed it for the escape delay, measured from when it
  // was read. Bytes read only now may have waited long: the delay is waited out here (25 ms at
  // most, a little more while bytes go on arriving) rather than the Esc being decided a whole
  // pass later.
  const int64_t until = MonotonicNowMs() + 4 * KeyDecoder::kEscapeDelayMs;
  while (decoder_.PendingBytes() > 0 && decoder_.DeadlineMs() > MonotonicNowMs() && MonotonicNowMs() < until) {
    Wait(decoder_.DeadlineMs(), false, -1);
    ReadTerminal();
  }
  return decoder_.DropThroughEscape();
}

// --- screen ---

void TerminalBackend::Present() {
  if (!screen_) return;
  if (TooSmall()) presenter::DrawTooSmall(columns_, rows_);
  else presenter::Draw(cursorShape_);
}

void TerminalBackend::SetCursorShape(uint8_t start, uint8_t end) {
  cursorShape_ = static_cast<uint16_t>((start << 8) | end);
}

uint16_t TerminalBackend::CursorShape() { return cursorShape_; }

void TerminalBackend::Beep() {
  if (screen_) beep();
}

// --- serial ports ---

SerialLine TerminalBackend::SerialApplied(int port) const {
  const Port* p = PortAt(port);
  return p ? p->Applied() : SerialLine{};
}

bool TerminalBackend::TakeTraceFailure(TraceFailure& failure) {
  // Headless (a command without the screen) there is no window: the line after the end says it.
  if (!screen_ || !trace_.Failed() || traceFailureShown_) return false;
  traceFailureShown_ = true;
  failure = trace_.Failure();
  return true;
}

}  // namespace platform
