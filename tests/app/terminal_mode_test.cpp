// Terminal mode: keys go to the drive one per pass, what the drive sends is shown as cells,
// Esc ends, and a drive that never stops talking is drained for about 4 s per pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/terminal_mode.h"
#include "app_scenario.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "platform/line_peer.h"
#include "platform/screen.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

using TerminalScenario = AppScenario;

TEST_F(TerminalScenario, TypedQueryShowsTheEchoAndTheAnswer) {
  // The link defaults are 1200 baud; terminal mode talks at whatever rate the line has.
  sim::Drive& drive = h.line.AddDrive(1, 1200);
  StartWith("3");
  Step([&] {
    h.vb.Keys("T");
    // Typed a moment after the screen opened, so they are not discarded as stale keys.
    h.vb.KeyDelay(300);
    h.vb.Keys("#P41?\r");
    h.vb.At(h.vb.NowMs() + 5000, [&] {
      EXPECT_EQ(At(1, 1, 16), "Beenden mit ESC ");
      EXPECT_EQ(At(1, 2, 6), "#P41? ");
      const std::string answer = "P41=" + drive.Value("P41");
      EXPECT_EQ(At(1, 3, answer.size() + 1), answer + " ") << h.Dump();
      h.vb.Keys("\x1b");
    });
  });
  Step([&] {
    EXPECT_EQ(ui::TopLevel(), 0);
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << h.Dump();
    // Row 25: the link, off-line at the defaults.
    EXPECT_EQ(h.Row(25), (std::string(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb") + std::string(80, ' ')).substr(0, 80)) << h.Dump();
    h.vb.ExtendedKey(kScanPgUp);  // "Terminal" is highlighted; back to "File"
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(h.vb.Sent(0), "#P41?\r");  // Esc is not sent
}

// Records when each byte reached the far end; never answers.
class RecordingPeer : public platform::LinePeer {
 public:
  struct Arrival {
    uint8_t byte;
    int64_t atUs;
  };
  std::vector<Arrival> arrivals;
  void Receive(uint8_t byte, const platform::SerialLine&, int64_t nowUs,
               std::vector<platform::LineByte>&) override {
    arrivals.push_back({byte, nowUs});
  }
  void Advance(int64_t, const platform::SerialLine&, std::vector<platform::LineByte>&) override {}
};

// Sends "x" back to back, forever.
class ChattyPeer : public platform::LinePeer {
 public:
  void Receive(uint8_t, const platform::SerialLine&, int64_t, std::vector<platform::LineByte>&) override {}
  void Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) override {
    const int64_t gap = 11000000 / line.baud;
    while (next_ <= nowUs) {
      out.push_back({next_, 'x'});
      next_ += gap;
    }
  }
  int64_t NextEventUs() const override { return next_; }

 private:
  int64_t next_ = 0;
};

class TerminalUnit : public ::testing::Test {
 protected:
  TerminalUnit() { h.vb.At(kVirtualLimitMs, [] { throw std::runtime_error("virtual time limit reached"); }); }
  // The terminal alone, on an open port with the default settings, as the main menu calls it.
  void OpenLine() {
    app::ResetModules();
    ui::InitWindowStack();
    drivelink::LinkDefaults(h.link);
    drivelink::OpenComPort(h.link);
  }
  testing_support::Harness h;
};

TEST_F(TerminalUnit, KeysGoOutOnePerPassAndEscIsNotSent) {
  RecordingPeer peer;
  h.vb.AttachPeer(0, &peer);
  OpenLine();
  h.vb.Keys("stale");  // waiting before the screen opens: discarded
  h.vb.KeyDelay(10);
  h.vb.Keys("#P1201");
  h.vb.ExtendedKey(0x3B);  // F1
  h.vb.Keys("\r");
  h.vb.KeyDelay(1000);
  h.vb.Keys("\x1b");
  app::TerminalMode(h.link);

  std::string bytes;
  for (const auto& a : peer.arrivals) bytes.push_back(static_cast<char>(a.byte));
  EXPECT_EQ(bytes, std::string("#P1201\0\x3b\r", 9));
  for (size_t i = 1; i < peer.arrivals.size(); ++i)
    EXPECT_GE(peer.arrivals[i].atUs - peer.arrivals[i - 1].atUs, 200000) << "byte " << i;
  // With no drive answering the screen shows only the heading line.
  EXPECT_EQ(h.Row(1).substr(0, 16), "Beenden mit ESC ");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << h.Dump();
}

// The second code of an extended key is a scan code, sent as it is: 1Bh there (Alt+]) is not
// the Esc that ends the terminal.
TEST_F(TerminalUnit, ScanCode1BIsSentAndDoesNotEndTheTerminal) {
  RecordingPeer peer;
  h.vb.AttachPeer(0, &peer);
  OpenLine();
  h.vb.KeyDelay(10);
  h.vb.ExtendedKey(0x1B);
  h.vb.Keys("a");
  h.vb.KeyDelay(1000);
  h.vb.Keys("\x1b");
  app::TerminalMode(h.link);
  std::string bytes;
  for (const auto& a : peer.arrivals) bytes.push_back(static_cast<char>(a.byte));
  EXPECT_EQ(bytes, std::string("\0\x1b" "a", 3));
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
}

TEST_F(TerminalUnit, ReceivedControlCodesActOnTheCellsOnly) {
  // A drive that sends an escape sequence and a bell: shown as glyphs, never interpreted.
  class Sender : public platform::LinePeer {
   public:
    void Receive(uint8_t, const platform::SerialLine&, int64_t nowUs, std::vector<platform::LineByte>& out) override {
      const std::string text = "\x1b[2Jab\rc\nd";
      for (size_t i = 0; i < text.size(); ++i)
        out.push_back({nowUs + static_cast<int64_t>(i) * 10000, static_cast<uint8_t>(text[i])});
    }
    void Advance(int64_t, const platform::SerialLine&, std::vector<platform::LineByte>&) override {}
  } sender;
  h.vb.AttachPeer(0, &sender);
  OpenLine();
  h.vb.KeyDelay(10);
  h.vb.Keys("?");
  h.vb.KeyDelay(1000);
  h.vb.Keys("\x1b");
  app::TerminalMode(h.link);
  // CR returns to column 1 and overwrites; LF moves down without returning.
  EXPECT_EQ(h.Row(2).substr(0, 7), "c[2Jab ");
  EXPECT_EQ(h.Row(3).substr(0, 3), " d ");
}

// The clock moves on while the tool reads: each look at the time of day costs stepMs, as when
// the machine is busy. A drain limit that needed the exact second would then run past it.
class BusyClockBackend : public platform::VirtualBackend {
 public:
  int64_t stepMs = 0;
  int64_t TimeOfDayMs() override {
    AdvanceTo(NowUs() + stepMs * 1000);
    return VirtualBackend::TimeOfDayMs();
  }
};

// Esc typed ahead behind other keys (a paste, say) ends the terminal in the next pass instead
// of one pass per key: the keys before it are not sent.
TEST_F(TerminalUnit, EscTypedAheadEndsAtOnceAndTheKeysBeforeItAreNotSent) {
  RecordingPeer peer;
  h.vb.AttachPeer(0, &peer);
  OpenLine();
  h.vb.KeyDelay(10);
  h.vb.Keys(std::string(100, 'x') + "\x1b");
  const int64_t start = h.vb.NowMs();
  app::TerminalMode(h.link);
  EXPECT_TRUE(peer.arrivals.empty()) << peer.arrivals.size() << " bytes sent";
  EXPECT_LE(h.vb.NowMs() - start, 1000) << "two passes of 200 ms, not one per key";
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
}

struct DrainCase {
  int startSecond;
  int64_t stepMs;
};
void PrintTo(const DrainCase& c, std::ostream* os) {
  *os << "start second " << c.startSecond << ", " << c.stepMs << " ms per clock read";
}

class TerminalDrain : public TerminalUnit, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(TerminalDrain, EachPassDrainsAboutFourSecondsThenLooksAtTheKeys) {
  BusyClockBackend busy;
  ChattyPeer chatty;
  busy.stepMs = GetParam().stepMs;
  busy.SetTimeOfDay(10, 0, GetParam().startSecond);
  busy.AttachPeer(0, &chatty);
  busy.At(kVirtualLimitMs, [] { throw std::runtime_error("virtual time limit reached"); });
  platform::Install(&busy);
  OpenLine();
  busy.KeyDelay(50);
  busy.Keys("\x1b");
  app::TerminalMode(h.link);
  // Pass 1 drains (Esc is waiting meanwhile), pass 2 reads Esc and drains once more: two limits
  // of 3-4 whole clock seconds each, plus the pauses; never a minute.
  const int64_t tookMs = busy.NowMs();
  EXPECT_GE(tookMs, 6000);
  EXPECT_LE(tookMs, 20000);
  EXPECT_TRUE(h.ScreenHas("xxx")) << h.Dump();
  platform::Install(&h.vb);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, TerminalDrain,
    ::testing::Values(DrainCase{10, 300}, DrainCase{57, 300}, DrainCase{58, 300}, DrainCase{59, 300},
                      DrainCase{10, 1500}, DrainCase{56, 1500}, DrainCase{57, 1700}),
    [](const auto& tp) {
      return "Second" + std::to_string(tp.param.startSecond) + "Step" + std::to_string(tp.param.stepMs);
    });

}  // namespace
}  // namespace app_test
