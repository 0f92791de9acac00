/*
 * Wraps one fuzzed call between a prepared on-line link and a set of checks on what the call left
 * behind. The constructor takes its header bytes from the front of the input, the target takes its
 * own next, and AttachDrive hands everything left to the drive, so this order fixes what each byte
 * means. Begin then records the picture, window level, clock and count of sent bytes, and End
 * judges the call against that record.
 */
#include "support/drive_session.h"

#include <cstdio>
#include <cstdlib>

#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/screen.h"
#include "ui/window_stack.h"

namespace fuzz {
namespace {
// Eight entries, so a three-bit index always fits: flags 14h give (14h >> 2) & 7 = 5, thus 38400.
constexpr unsigned kRates[8] = {1200, 2400, 4800, 9600, 19200, 38400, 9600, 9600};
constexpr int kSeconds[4] = {10, 57, 58, 59};
}  // namespace

DriveSession::DriveSession(Input& in, std::string answer) : session(std::move(answer)) {
  uint8_t flags = in.Byte();
  quiet = (flags & 1) != 0;
  running_ = (flags & 2) != 0;
  baud_ = kRates[(flags >> 2) & 7];
  targetBits = flags >> 5;
  uint8_t when = in.Byte();
  // The offset stays below a second, 63 x 15 = 945 ms at most; C1h starts 15 ms into second 59.
  session.vb.SetTimeOfDay(10, 0, kSeconds[when >> 6], (when & 63) * 15);
  if (running_) waiting_ = std::string(in.Bytes(in.Byte() % 64));
}

void DriveSession::AttachDrive(Input& in) {
  drive_ = std::make_unique<FuzzDrive>(in.Rest());
  session.vb.AttachPeer(0, drive_.get());
  drivelink::LinkState& link = session.link;
  link.Port.Baud = baud_;
  drivelink::OpenComPort(link);
  link.DrivePresent = true;
  link.ProgramRunning = running_;
  // The working screens run on a window of their own at level 1; a drive message brings it
  // back to the front.
  ui::OpenWindow(1, 1, 80, 25, 0x1F, 0, ui::SingleFrame(), "");
  console::Write("Arbeitsfenster");
  if (!waiting_.empty()) {
    drive_->SendAt(session.vb.NowUs(), waiting_);
    session.vb.AdvanceTo(session.vb.NowUs() + 1000);
  }
}

void DriveSession::Begin() {
  screenBefore_ = Session::Screen();
  levelBefore_ = ui::TopLevel();
  startMs_ = session.vb.NowMs();
  sentBefore_ = session.vb.Sent(0).size();
}

void DriveSession::End(const std::string& expected, int64_t maxMs, bool sameCurrent) {
  if (std::getenv("VEXA_FUZZ_SHOW")) {
    // For reading a reproducer: what went out, how long it took, the picture at the end.
    std::string sent = session.vb.Sent(0).substr(sentBefore_);
    std::fprintf(stderr, "sent %zu bytes in %lld ms:", sent.size(),
                 static_cast<long long>(session.vb.NowMs() - startMs_));
    for (unsigned char c : sent) std::fprintf(stderr, c >= 0x20 && c < 0x7F ? " %c" : " %02X", c);
    std::fprintf(stderr, "\n%s", platform::ScreenDump().c_str());
  }
  FUZZ_CHECK(ui::TopLevel() == levelBefore_, "a window of the call is still open");
  if (sameCurrent) {
    FUZZ_CHECK(ui::CurrentLevel() == levelBefore_, "another window level is current after the call");
  } else {
    ui::SelectWindow(ui::TopLevel());  // the normal picture, as the next window opened brings back
  }
  FUZZ_CHECK(Session::Screen() == screenBefore_, "the picture is not restored after the call");
  std::string sent = session.vb.Sent(0).substr(sentBefore_);
  // A call that gave up early passes, as "#1" is a prefix of "#1" CR; one byte beyond the command
  // fails on the size.
  FUZZ_CHECK(sent.size() <= expected.size() && expected.compare(0, sent.size(), sent) == 0,
             "the tool sent bytes that are not its commands");
  FUZZ_CHECK(session.vb.NowMs() - startMs_ <= maxMs, "the call took longer than its time limits allow");
}

int64_t TimeBoundMs(int64_t chars, int64_t windows) {
  // With 1032 characters and 3 windows: 4128000 + 153600 + 60000 = 4341600 ms.
  return chars * 4000 + windows * 256 * 200 + 60000;
}

}  // namespace fuzz
