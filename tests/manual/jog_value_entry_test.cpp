// The value windows: the "*" mark walked by Enter, typed values, rejected values, Tab.
#include <algorithm>
#include <string>

#include "jog_fixture.h"
#include "params/catalogue_table.h"

namespace jog_test {
namespace {

using JogValueEntry = JogTest;

// Cells of the "*" in front of each value, in the order Enter walks them.
const Cell kMarks[] = {{16, 5}, {16, 6}, {16, 7}, {16, 8},  // window 13, rows 2-5
                       {16, 12}, {16, 13}, {16, 14},        // window 14, rows 2-4
                       {6, 17}};                            // window 15

int MarksShown() {
  int n = 0;
  for (Cell c : kMarks) n += platform::ScreenRow(c.row)[c.column - 1] == '*';
  return n;
}

TEST_F(JogValueEntry, EnterWalksTheMarkThroughAllValueWindowsWithoutChanges) {
  GoOnline();
  const int kEnters = 9;
  for (int i = 1; i <= kEnters; ++i) {
    KeysAt(1000 * i, "\r");
    At(1000 * i + 600, [&, i] {
      Cell expected = kMarks[i % 8];
      SCOPED_TRACE("after Enter " + std::to_string(i));
      EXPECT_EQ(Text(expected, 1), "*");
      EXPECT_EQ(MarksShown(), 1);
    });
  }
  At(600, [&] { EXPECT_EQ(Text(kMarks[0], 1), "*"); });
  KeysAt(1000 * kEnters + 1000, "\x1b" "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1"}));
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1019].Value, drive->Value("P1019"));
}

TEST_F(JogValueEntry, RejectedValueKeepsTheMarkAndTheOldValue) {
  GoOnline();
  At(0, [&] {
    // An error report in place of an echo far into the command: only the set commands are that
    // long, the polls pass.
    drive->faults.errorInEcho = "E12";
    drive->faults.faultIndex = 10;
  });
  KeysAt(1000, "7");
  KeysAt(1300, "\r");
  KeysAt(2500, " ");  // closes the "Fehler VEXA" window
  At(3000, [&] {
    EXPECT_EQ(Text(2, 5, 25), "Hand langsam :*100       ");
    drive->faults = sim::DriveFaults{};
  });
  KeysAt(3500, "8");
  KeysAt(3800, "\r");
  At(4500, [&] {
    EXPECT_EQ(Text(2, 5, 21), "Hand langsam : 8.0000");
    EXPECT_EQ(Text(kMarks[1], 1), "*");
  });
  KeysAt(5000, "\x1b" "nn");
  Run();
  // The tool stops sending at the report that stood in for the echo of the eleventh character.
  EXPECT_NE(h.vb.Sent(0).find("#P1019=7.00"), std::string::npos);
  EXPECT_EQ(Count("#P1019=8.0000"), 1) << "the second entry goes to the same value";
  EXPECT_EQ(drive->Value("P1019"), "8");
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1019].Value, "8.0000");
}

TEST_F(JogValueEntry, OfflineEntryKeepsTheOldValue) {
  GoOffline({});
  KeysAt(1000, "7");
  KeysAt(1300, "\r");
  KeysAt(2000, "\x1b");
  At(1800, [&] {
    EXPECT_EQ(Text(2, 5, 25), "Hand langsam :*100       ");
    EXPECT_EQ(Text(kMarks[1], 1), " ");
  });
  Run();
  EXPECT_TRUE(h.vb.Sent(0).empty());
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1019].Value, "100");
}

// Eleven characters typed on the last row of window 13 scroll the window while they are typed
// (the input runs to its last cell); the window is drawn again afterwards. Here the drive refuses
// the value, so the old one comes back and the mark stays.
TEST_F(JogValueEntry, LongValueKeepsTheWindowLayout) {
  GoOnline();
  KeysAt(500, "\r");
  KeysAt(1000, "\r");
  KeysAt(1500, "\r");
  KeysAt(2000, "12345678901");
  KeysAt(2500, "\r");
  At(2400, [&] { EXPECT_NE(Text(2, 4, 15), "Geschwindigkeit") << "scrolled while typing"; });
  KeysAt(3500, " ");  // closes the drive's "Fehler VEXA" report
  At(4500, [&] {
    SCOPED_TRACE(h.Dump());
    EXPECT_EQ(Text(2, 4, 26), "Geschwindigkeit in U/min  ");
    EXPECT_EQ(Text(2, 7, 26), "Referenzfahrt: 1000.0000  ");
    EXPECT_EQ(Text(2, 8, 26), "Auto Betrieb :*1000.0000  ");
    EXPECT_EQ(Text(1, 9, 28), "\xC0" + std::string(26, '\xC4') + "\xD9") << "the frame is intact";
  });
  KeysAt(5000, "\x1b" "nn");
  Run();
  // The drive gets the value as typed; only the shown copy is cut to the field.
  EXPECT_NE(h.vb.Sent(0).find("#P91=12345678901.0000\r"), std::string::npos);
}

// A value stands up to where its field ends: the window's inner edge, one cell less on a
// window's bottom row (the last cell there would scroll the window). Drawn at entry and again
// after every value entry, which draws the whole window anew.
TEST_F(JogValueEntry, LongValuesFillTheirFieldUpToTheWindowEdge) {
  struct Case {
    int entry;    // catalogue index
    Cell value;   // first cell of the value
    size_t room;  // cells the value may take
    size_t cells; // cells from the value's first to the frame
  };
  const Case cases[] = {{43, {17, 5}, 11, 11}, {44, {17, 6}, 11, 11}, {4, {17, 7}, 11, 11},
                        {11, {17, 8}, 10, 11},  // bottom row of window 13
                        {42, {17, 12}, 11, 11}, {5, {17, 13}, 11, 11},
                        {21, {17, 14}, 10, 11},  // bottom row of window 14
                        {7, {7, 17}, 20, 21}};   // window 15: its only row, after "Weg:*"
  const std::string kLong = "123456789012345";  // the longest value text an entry holds
  for (bool afterEntry : {false, true}) {
    SCOPED_TRACE(afterEntry ? "after a value entry in each window" : "at entry");
    GoOnline();
    for (const Case& c : cases) params::SetValue(cat, c.entry, kLong);
    if (afterEntry) {
      // A digit and Enter on the first value of each window: the drive takes it, the window is
      // drawn again; the first values are then "1.0000" or "1.000" and are not looked at.
      KeysAt(500, "1");
      KeysAt(700, "\r");
      KeysAt(1500, "\t");
      KeysAt(2000, "1");
      KeysAt(2200, "\r");
      KeysAt(3000, "\t");
      KeysAt(3500, "1");
      KeysAt(3700, "\r");
    }
    At(5000, [&] {
      SCOPED_TRACE(h.Dump());
      for (const Case& c : cases) {
        SCOPED_TRACE("catalogue entry " + std::to_string(c.entry));
        if (afterEntry && (c.entry == 43 || c.entry == 42 || c.entry == 7)) continue;
        std::string expected = kLong.substr(0, std::min(c.room, kLong.size()));
        expected.resize(c.cells, ' ');
        EXPECT_EQ(Text(c.value, c.cells + 1), expected + "\xB3") << "blanks up to the frame, which is intact";
      }
      EXPECT_EQ(Text(2, 4, 15), "Geschwindigkeit") << "window 13 not scrolled";
      EXPECT_EQ(Text(2, 11, 14), "Beschleunigung") << "window 14 not scrolled";
      EXPECT_EQ(Text(1, 18, 28), "\xC0" + std::string(26, '\xC4') + "\xD9");
    });
    KeysAt(5500, "\x1b" "nn");
    Run();
  }
}

// Tab does not move the marks, so a window can show two; the redraw after an entry keeps both.
TEST_F(JogValueEntry, StaleMarkLeftByTabStays) {
  GoOnline();
  KeysAt(500, "\r");
  KeysAt(1000, "\r");  // mark before row 4 of window 13
  KeysAt(1500, "\t");
  KeysAt(2000, "\t");
  KeysAt(2500, "\t");  // back in window 13, first value
  KeysAt(3000, "5");
  KeysAt(3300, "\r");
  At(4000, [&] {
    EXPECT_EQ(Text(kMarks[0], 1), " ");
    EXPECT_EQ(Text(kMarks[1], 1), "*");
    EXPECT_EQ(Text(kMarks[2], 1), "*");
    EXPECT_EQ(Text(2, 5, 21), "Hand langsam : 5.0000");
  });
  KeysAt(4500, "\x1b" "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#P1019=5.0000"}));
}

// Tab moves to the next value window (13 -> 14 -> 15 -> 13) and the next digit edits its first
// value, typed where that value stands; the marks stay where they were.
TEST_F(JogValueEntry, TabSelectsTheFirstValueOfTheNextWindow) {
  struct Case {
    int tabs;
    Cell value;
    const char* command;
  };
  const Case cases[] = {{1, {17, 12}, "#P1018=4.000"},
                        {2, {7, 17}, "#P47=4.0000"},
                        {3, {17, 5}, "#P1019=4.0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    GoOnline();
    for (int t = 1; t <= c.tabs; ++t) KeysAt(500 * t, "\t");
    KeysAt(2500, "4");
    KeysAt(3000, "\r");
    At(2800, [&] {
      EXPECT_EQ(Text(c.value, 2), "4 ") << h.Dump();
      EXPECT_EQ(Text(kMarks[0], 1), "*");
    });
    KeysAt(4000, "\x1b" "nn");
    Run();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", c.command}));
  }
}

}  // namespace
}  // namespace jog_test
