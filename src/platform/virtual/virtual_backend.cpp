// Virtual platform for tests: nothing sleeps, every wait moves the virtual clock forward to the
// next thing that can happen (a byte from the far end, a scripted key, a timed action, the deadline).
#include "platform/virtual/virtual_backend.h"

#include <algorithm>
#include <limits>

#include "platform/cp437.h"
#include "platform/motion_stop.h"
#include "platform/screen.h"

namespace platform {
namespace {
// NextKeyUs returns this for an empty script. Being the largest value, it fails WaitKey's limit
// test, so that wait runs to its time-out.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Wire time of one character: start bit, 8 data bits, two stop bits.
int64_t CharTimeUs(const SerialLine& line) {
  // A baud of 0 counts as 1 to keep the division valid. The result is rounded up: 9600 baud gives
  // 1146 us, not 1145.
  unsigned baud = line.baud ? line.baud : 1;
  return (11LL * 1000000LL + baud - 1) / baud;
}
}  // namespace

// The devices vexa opens when none is given.
VirtualBackend::VirtualBackend() {
  ports_[0].device = "/dev/ttyS0";
  ports_[1].device = "/dev/ttyS1";
}

void VirtualBackend::SetTimeOfDay(int hours, int minutes, int seconds, int ms) {
  // The current virtual time is taken off because TimeOfDayMs adds it again. Setting 12:00:00 at
  // 5000 ms stores 43195000, which reads as 12:00:00 at that moment.
  todBaseMs_ = ((hours * 60LL + minutes) * 60 + seconds) * 1000 + ms - NowMs();
}

void VirtualBackend::AttachPeer(int port, LinePeer* peer) { ports_[port].peer = peer; }
void VirtualBackend::SetOpenFailure(int port, LineFailure failure) { ports_[port].openFailure = std::move(failure); }

void VirtualBackend::SetSerialDevice(int port, std::string name) { ports_[port].device = std::move(name); }

std::string VirtualBackend::SerialDevice(int port) {
  return port >= 0 && port < kSerialPorts ? ports_[port].device : std::string();
}

void VirtualBackend::Keys(std::string_view codes) {
  for (char c : codes) Key(static_cast<uint8_t>(c));
}
void VirtualBackend::Key(uint8_t code) { keys_.push_back(ScriptKey{-1, -1, code}); }
void VirtualBackend::ExtendedKey(uint8_t scan) {
  Key(0);
  Key(scan);
}
void VirtualBackend::KeyDelay(int ms) { keys_.push_back(ScriptKey{-1, ms, 0}); }
void VirtualBackend::KeysAt(int64_t atMs, std::string_view codes) {
  for (char c : codes) keys_.push_back(ScriptKey{atMs * 1000, -1, static_cast<uint8_t>(c)});
}
size_t VirtualBackend::KeysLeft() const {
  // Delay markers are not counted; an extended key counts as two, its 00h and its scan code.
  return static_cast<size_t>(std::count_if(keys_.begin(), keys_.end(), [](const ScriptKey& k) { return k.delayMs < 0; }));
}
// Actions with the same time run in the order they were added.
void VirtualBackend::At(int64_t atMs, std::function<void()> fn) { events_.emplace(atMs * 1000, std::move(fn)); }
void VirtualBackend::TerminalTooSmall(int64_t fromMs, int64_t untilMs) {
  tooSmallFromUs_ = fromMs * 1000;
  tooSmallUntilUs_ = untilMs * 1000;
}

const std::string& VirtualBackend::Sent(int port) const { return ports_[port].sent; }
const SerialLine& VirtualBackend::Line(int port) const { return ports_[port].line; }

// A delay marker at the front turns into an availability time for the key behind it.
void VirtualBackend::ArmFrontKey() {
  // Markers in a row add up: at 2000000 us, delays of 100 and 50 ms make the next key available at
  // 2150000. A later time from KeysAt wins over that. Markers with no key behind them are dropped
  // without effect.
  int64_t at = -1;
  while (!keys_.empty() && keys_.front().delayMs >= 0) {
    at = (at < 0 ? nowUs_ : at) + keys_.front().delayMs * 1000LL;
    keys_.pop_front();
  }
  if (at >= 0 && !keys_.empty()) keys_.front().atUs = std::max(keys_.front().atUs, at);
}

int64_t VirtualBackend::NextKeyUs() {
  ArmFrontKey();
  if (keys_.empty()) return kNever;
  // A key without a time of its own (-1) is available now.
  return std::max(keys_.front().atUs, nowUs_);
}

int64_t VirtualBackend::NextEventUs(int64_t limitUs) {
  int64_t next = limitUs;
  for (auto& p : ports_) {
    if (!p.inFlight.empty()) next = std::min(next, p.inFlight.front().atUs);
    if (p.peer) next = std::min(next, p.peer->NextEventUs());
  }
  if (!events_.empty()) next = std::min(next, events_.begin()->first);
  // Something overdue counts as due now, so the clock never runs backwards.
  return std::max(next, nowUs_);
}

void VirtualBackend::Collect(Port& p, std::vector<LineByte>& out) {
  for (auto& b : out) {
    // The far end's transmitter sends one byte after the other, never two at once.
    int64_t at = std::max(b.atUs, nowUs_);
    if (!p.inFlight.empty()) at = std::max(at, p.inFlight.back().atUs);
    p.inFlight.push_back(LineByte{at, b.byte});
  }
  // AdvanceTo passes the same vector for each port, so one port's bytes must not stay in it for
  // the next.
  out.clear();
}

// Steps from one due moment to the next instead of jumping to tUs, so that actions and peers see
// the clock at their own time. What they add on the way is handled too if it falls due by tUs.
void VirtualBackend::AdvanceTo(int64_t tUs) {
  std::vector<LineByte> out;
  for (int guard = 0; guard < 10000000; ++guard) {
    int64_t next = NextEventUs(tUs);
    if (next > tUs) break;
    nowUs_ = next;
    bool progressed = false;
    while (!events_.empty() && events_.begin()->first <= nowUs_) {
      // Moved out and erased before the call, since the action may itself add events with At. One
      // added for this moment still runs in this loop.
      auto fn = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      fn();
      progressed = true;
    }
    for (auto& p : ports_) {
      if (p.peer && p.peer->NextEventUs() <= nowUs_) {
        p.peer->Advance(nowUs_, p.line, out);
        Collect(p, out);
        progressed = true;
      }
      while (!p.inFlight.empty() && p.inFlight.front().atUs <= nowUs_) {
        // A closed port receives nothing: the bytes are lost on the wire.
        if (p.open) p.arrived.push_back(p.inFlight.front().byte);
        p.inFlight.pop_front();
        progressed = true;
      }
    }
    // Nothing was due at this moment, so next was only the limit tUs.
    if (!progressed) break;
  }
  nowUs_ = std::max(nowUs_, tUs);
}

bool VirtualBackend::TooSmallDue(int64_t byUs) const {
  // A negative start means no interval is pending. While the motion stop runs, its own waits must
  // not start another one.
  return tooSmallFromUs_ >= 0 && tooSmallFromUs_ <= byUs && !StoppingMotion();
}

// A wait that meets the interval can end later than asked: with the terminal too small from 300 to
// 2000 ms, a wait until 500 ms returns at 2000 ms at the earliest.
void VirtualBackend::AdvanceServed(int64_t tUs) {
  if (TooSmallDue(tUs)) {
    AdvanceTo(std::max(tooSmallFromUs_, nowUs_));
    int64_t until = tooSmallUntilUs_;
    // Cleared before the motion stop, so each interval is served once.
    tooSmallFromUs_ = -1;
    StopMotion();
    ++tooSmallNotices_;
    AdvanceTo(std::max(until, nowUs_));
  }
  AdvanceTo(std::max(tUs, nowUs_));
}

int64_t VirtualBackend::MonotonicMs() { return NowMs(); }
int64_t VirtualBackend::TimeOfDayMs() { return (todBaseMs_ + NowMs()) % (24LL * 3600 * 1000); }

void VirtualBackend::Pause(int ms) {
  Present();
  AdvanceServed(nowUs_ + std::max(ms, 0) * 1000LL);
}

bool VirtualBackend::KeyAvailable() {
  // Leaves the clock where it is but runs what is already due, which may script a key.
  AdvanceTo(nowUs_);
  return NextKeyUs() <= nowUs_;
}

uint8_t VirtualBackend::ReadKey() {
  Present();
  if (NextKeyUs() == kNever && OnKeysExhausted) OnKeysExhausted();
  // Asked again because the callback may have pushed keys.
  int64_t at = NextKeyUs();
  if (at == kNever) throw KeyScriptExhausted();
  AdvanceServed(at);
  uint8_t code = keys_.front().code;
  keys_.pop_front();
  ArmFrontKey();  // a delay after this key counts from now
  return code;
}

// The key stays in the script for ReadKey to take.
bool VirtualBackend::WaitKey(int ms) {
  Present();
  int64_t limit = nowUs_ + std::max(ms, 0) * 1000LL;
  int64_t at = NextKeyUs();
  if (at <= limit) {
    AdvanceServed(at);
    return true;
  }
  AdvanceServed(limit);
  // A key may have come after the first look: a timed action can script one, and a too-small
  // interval can carry the clock past the limit.
  return NextKeyUs() <= nowUs_;
}

// Among the keys available now (up to a delay marker or a key of a later time).
bool VirtualBackend::DropKeysThroughEscape() {
  AdvanceTo(nowUs_);
  ArmFrontKey();
  // Keys before the Escape go with it; without an Escape nothing is removed. The scan code after a
  // 00h is skipped, as it may be 1Bh itself: of a, 00h, 1Bh, 1Bh, b only b is left.
  for (size_t i = 0; i < keys_.size(); ++i) {
    const ScriptKey& k = keys_[i];
    if (k.delayMs >= 0 || k.atUs > nowUs_) return false;
    if (k.code == 0) {
      ++i;  // its scan code
    } else if (k.code == 0x1B) {
      keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(i + 1));
      ArmFrontKey();
      return true;
    }
  }
  return false;
}

void VirtualBackend::Present() { ++presents_; }
void VirtualBackend::SetCursorShape(uint8_t start, uint8_t end) { cursorShape_ = static_cast<uint16_t>(start << 8 | end); }
uint16_t VirtualBackend::CursorShape() { return cursorShape_; }

bool VirtualBackend::SerialOpen(int port, const SerialLine& line, LineFailure& failure) {
  Port& p = ports_[port];
  // The settings are kept even when opening fails, so Line shows what was asked for.
  p.line = line;
  if (p.openFailure.code != LineError::kNone) {
    failure = p.openFailure;
    p.open = false;
    return false;
  }
  p.open = true;
  p.arrived.clear();
  return true;
}
bool VirtualBackend::SerialIsOpen(int port) { return ports_[port].open; }
void VirtualBackend::SerialClose(int port) {
  ports_[port].open = false;
  // Only unread bytes go. Those still in flight stay scheduled, and are received if the port is
  // open again when they arrive.
  ports_[port].arrived.clear();
}
void VirtualBackend::SerialConfigure(int port, const SerialLine& line) { ports_[port].line = line; }

void VirtualBackend::SerialWrite(int port, uint8_t byte) {
  Port& p = ports_[port];
  // On a closed port the byte is not recorded and takes no time.
  if (!p.open) return;
  p.sent.push_back(static_cast<char>(byte));
  // The byte occupies the wire for one character time; it has arrived at the far end after it.
  AdvanceTo(nowUs_ + CharTimeUs(p.line));
  if (p.peer) {
    std::vector<LineByte> out;
    p.peer->Receive(byte, p.line, nowUs_, out);
    Collect(p, out);
  }
}

// Does not wait: returns 0 when nothing has arrived by now.
size_t VirtualBackend::SerialRead(int port, uint8_t* buf, size_t max) {
  AdvanceTo(nowUs_);
  Port& p = ports_[port];
  size_t n = 0;
  while (n < max && !p.arrived.empty()) {
    buf[n++] = p.arrived.front();
    p.arrived.pop_front();
  }
  return n;
}

bool VirtualBackend::SerialWait(int port, int64_t deadlineMs) {
  Present();
  Port& p = ports_[port];
  int64_t deadlineUs = deadlineMs * 1000;
  AdvanceTo(nowUs_);
  // Goes one event at a time, so the wait ends when the first byte arrives and not at the
  // deadline.
  while (p.arrived.empty()) {
    int64_t next = NextEventUs(deadlineUs);
    // An interval starting before the next event comes first. The clock may then be well past that
    // event, so the loop looks afresh.
    if (TooSmallDue(std::min(next, deadlineUs))) {
      AdvanceServed(tooSmallFromUs_);
      continue;
    }
    if (next >= deadlineUs) {
      AdvanceTo(std::max(deadlineUs, nowUs_));
      if (!p.arrived.empty()) break;
      if (next == nowUs_) ++spins_;
      return !p.arrived.empty();
    }
    AdvanceTo(next);
  }
  return true;
}

std::string ScreenRow(int row) {
  std::string s;
  // Each cell is a character byte followed by its attribute, and rows and columns count from 1:
  // row 2, column 1 is byte 160, its attribute byte 161.
  for (int col = 1; col <= kColumns; ++col) s.push_back(static_cast<char>(Cells()[((row - 1) * kColumns + col - 1) * 2]));
  return s;
}

uint8_t ScreenAttr(int column, int row) { return Cells()[((row - 1) * kColumns + column - 1) * 2 + 1]; }

std::string ScreenDump() {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string text = ScreenRow(row);
    // Zero cells become blanks so that the columns after them stay in place in the printed text.
    for (char& c : text)
      if (c == 0) c = ' ';
    out += cp437::ToUtf8(text);
    out += '\n';
  }
  return out;
}

}  // namespace platform
