// A drive that falls silent while the editor is open, and comes back: one read failure box, the
// editor off-line with window 11's notice and every key its own, then on-line again by itself.
#include <algorithm>
#include <initializer_list>
#include <map>

#include "program_fixture.h"

namespace program_test {
namespace {

using Lines = std::vector<std::string>;

class LinkLossTest : public ProgramTest {
 protected:
  // Every key of these tests is scripted at a time after the set-up; in between the editor
  // runs on its own.
  void KeyAt(int64_t ms, std::string_view codes) { h.vb.KeysAt(base_ + ms, codes); }
  void ExtAt(int64_t ms, uint8_t scan) {
    const char codes[2] = {0, static_cast<char>(scan)};
    h.vb.KeysAt(base_ + ms, std::string_view(codes, 2));
  }

  // Samples the screen every 20 ms up to untilMs: how many times the read failure box opened,
  // and the first moment after fromMs at which the link was on-line.
  void Watch(int64_t untilMs, int64_t onlineFromMs = -1) {
    for (int64_t t = 0; t <= untilMs; t += 20) {
      At(t, [this, t, onlineFromMs] {
        bool shown = h.ScreenHas("Fehler Lesen");
        if (shown && !boxShown_) ++boxes;
        boxShown_ = shown;
        if (onlineFromMs >= 0 && t >= onlineFromMs && onlineAt < 0 && h.link.DrivePresent)
          onlineAt = t;
      });
    }
  }
  // Notes at the given moments how many bytes the tool has sent on the line so far.
  void NoteSentAt(std::initializer_list<int64_t> moments) {
    for (int64_t t : moments) At(t, [this, t] { sentAt_[t] = h.vb.Sent(0).size(); });
  }
  // Transactions the tool started between two noted moments: each begins with "#", and towards
  // a silent drive nothing more of it goes out.
  int StartsBetween(int64_t fromMs, int64_t toMs) const {
    const std::string& sent = h.vb.Sent(0);
    auto from = sent.begin() + static_cast<long>(sentAt_.at(fromMs));
    auto to = sent.begin() + static_cast<long>(sentAt_.at(toMs));
    return static_cast<int>(std::count(from, to, '#'));
  }

  void Run() {
    program::EditProgram(h.link, cat, ps, menu, help);
    endedAt = Elapsed();
  }

  int boxes = 0;
  int64_t onlineAt = -1;
  int64_t endedAt = -1;

  int64_t base_ = 0;

 private:
  bool boxShown_ = false;
  std::map<int64_t, size_t> sentAt_;
};

class OnlineLossTest : public LinkLossTest {
 protected:
  OnlineLossTest() {
    GoOnline();
    base_ = h.vb.NowMs();
  }
};

TEST_F(OnlineLossTest, SilentDriveCostsOneBoxThenTheEditorIsOfflineAndAltELeavesAtOnce) {
  At(500, [this] { drive->faults.silent = true; });
  Watch(6000);
  NoteSentAt({4001, 5499});
  KeyAt(4000, " ");  // closes the "Fehler Lesen" box
  KeyAt(4500, "a");
  ExtAt(5000, kAltH);
  ExtAt(5500, kAltE);
  KeyAt(5505, "n");
  Run();

  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(StartsBetween(4001, 5499), 0) << "no transaction after the one that failed";
  EXPECT_EQ(h.link.DrivePresent, 0);
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.rows[22].substr(41, 12), "kein Antrieb") << s.rows[22];
  EXPECT_EQ(s.rows[23].substr(41, 11), "  vorhanden") << s.rows[23];
  EXPECT_EQ(s.Attr(42, 22) & 0x0F, 4) << "in red";
  EXPECT_EQ(s.Attr(42, 23) & 0x0F, 4) << "in red";
  EXPECT_EQ(s.rows[18].find("Fehler"), std::string::npos);
  // The key after the box went into the program, and Alt+E closed the editor when it came.
  EXPECT_EQ(Columns(1), Padded("a"));
  EXPECT_LT(endedAt, 5600);
  EXPECT_EQ(ui::TopLevel(), 0);
}

// How the link is lost: the inputs poll of every pass, or the position refresh while a drive
// program runs (which comes first in such a pass).
struct LossCase {
  const char* name;
  bool programRuns;
};

// The row as ctest lists it.
void PrintTo(const LossCase& c, std::ostream* os) {
  *os << c.name;
}

class ReconnectTest : public OnlineLossTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(ReconnectTest, DriveThatAnswersAgainIsOnlineByItselfAndPolledAgain) {
  if (GetParam().programRuns) {
    drive->SetProgram({"#L1", "#p41=5", "#d=10", "#goto1"});
    ExtAt(100, kF5);
  }
  At(500, [this] { drive->faults.silent = true; });
  At(9000, [this] {
    drive->faults.silent = false;
    drive->SetInputs(0x81);
  });
  Watch(14000, 9000);
  NoteSentAt({4001, 5900, 9000});
  KeyAt(4000, " ");  // the one box
  KeyAt(5000, "x");
  // Two seconds after the loss the editor tries the drive quietly; that attempt holds the
  // editor until the echo's time limit. A key typed meanwhile waits for it.
  KeyAt(6500, "y");
  ExtAt(14000, kAltH);
  ExtAt(14500, kAltE);
  KeyAt(14505, "n");
  Run();

  EXPECT_EQ(boxes, 1) << "the attempts are quiet";
  EXPECT_EQ(Columns(1), Padded("xy")) << "no key is lost while off-line";
  EXPECT_EQ(StartsBetween(4001, 5900), 0) << "no query after the failed one, no attempt yet";
  EXPECT_GE(StartsBetween(5900, 9000), 1) << "attempts while the drive was away";
  EXPECT_LE(StartsBetween(5900, 9000), 2) << "not more often than every two seconds or so";
  ASSERT_GE(onlineAt, 0) << "never on-line again";
  EXPECT_LE(onlineAt, 9000 + 4500);
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_GE(Count("#1"), 1) << "the attempt that found the drive";

  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.rows[22].substr(41, 12), "Antriebs Nr.") << s.rows[22];
  EXPECT_EQ(s.rows[23].substr(41, 6), "     1") << s.rows[23];
  EXPECT_EQ(s.Attr(42, 22) & 0x0F, 1) << "in blue again";
  // The inputs are read again: the bits the drive now reports.
  EXPECT_NE(s.rows[18].find(" 1  0  0  0  0  0  0  1"), std::string::npos) << s.rows[18];
  EXPECT_GT(Count("#P1300?"), 0);
  EXPECT_EQ(ui::TopLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Losses, ReconnectTest,
                         ::testing::Values(LossCase{"InputsPoll", false},
                                           LossCase{"PositionRefreshWhileAProgramRuns", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(OnlineLossTest, LostAgainAfterTheReconnectCostsOneMoreBox) {
  At(500, [this] { drive->faults.silent = true; });
  At(5000, [this] { drive->faults.silent = false; });
  At(12000, [this] { drive->faults.silent = true; });
  Watch(20000);
  KeyAt(4000, " ");
  KeyAt(16000, " ");  // the second loss's box
  ExtAt(19000, kAltH);
  ExtAt(19500, kAltE);
  KeyAt(19505, "n");
  Run();

  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(Shot(0).rows[22].substr(41, 12), "kein Antrieb") << Shot(0).rows[22];
}

TEST_F(LinkLossTest, EditorOpenedWithoutADriveSendsNothing) {
  // A drive is known and would answer, but the link is off-line from the start.
  h.link.DriveCount = 1;
  h.link.DriveList[1] = 1;
  h.link.DriveAddress = 1;
  drivelink::RebuildDriveListTexts(h.link);
  h.line.ClearReceived();
  base_ = h.vb.NowMs();
  KeyAt(3000, "a");
  ExtAt(12000, kAltE);
  KeyAt(12005, "n");
  Run();

  EXPECT_EQ(h.line.Received(), "");
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(Columns(1), Padded("a"));
  EXPECT_LT(endedAt, 12100);
}

}  // namespace
}  // namespace program_test
