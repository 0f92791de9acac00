// The parameter editor: pages and rows, and each kind's action, off-line and on-line.
#include <string>
#include <vector>

#include "params/catalogue.h"
#include "params/editor.h"
#include "params_fixture.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_stack.h"

namespace params_test {
namespace {


// The extended keys arrive as a zero byte followed by a scan code. The length 2 must be given,
// because a plain C string would end at the zero byte and leave the key empty.
const std::string kPgDn("\0\x51", 2);
const std::string kPgUp("\0\x49", 2);
const std::string kDown("\0\x50", 2);

// The editor window spans (1,2)-(77,25): row r of a page is screen row r + 2, column c of the
// text area is screen column c + 1.
std::string RowText(int row, int column, size_t length) { return At(column + 1, row + 2, length); }
// The value column starts at column 50 of the text area, the same column where ExpectCursorOn
// wants the cursor. For row 1 this reads 25 characters from screen column 51, screen row 3.
std::string ValueField(int row, size_t length = 25) { return RowText(row, 50, length); }
// A text padded with blanks to the field's length.
std::string Padded(std::string_view text, size_t length = 25) {
  std::string s(text);
  // Blanks are added by bytes, so texts with umlauts must be passed through Cp first:
  // "Übertemperatur" has 14 bytes in CP437 but 15 in UTF-8. A text longer than the field is cut.
  s.resize(length, ' ');
  return s;
}

// A test queues keys with Type and checks with Step, and then calls Run, which lets the editor
// work through the queue. Checks inside a Step see the screen while the editor waits for a key;
// checks after Run see the final catalogue and the commands sent. Nothing in a Step has happened
// before Run is called.
class Editor : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    params::BuildCatalogue(h.link, cat);
  }
  // Comes last in a test, after the queue is filled. The flag tells the editor whether changes go
  // to the drive; on-line tests call GoOnline beforehand.
  void Run(bool online) {
    Type("\x1b");  // whatever the steps did, the editor ends
    params::EditParameters(h.link, cat, menu, online);
    // A step left over means that its checks never ran, so the test must not pass.
    EXPECT_EQ(StepsLeft(), 0u);
    // While the editor alone is open the level is 1, so 0 shows that it closed its own window and
    // any list or message above it.
    EXPECT_EQ(ui::TopLevel(), 0);
  }
  // The cursor row inside the editor window (the step runs while the editor waits for a key).
  static int CursorRow() { return console::WhereY(); }
  // Position within the current window, not on the screen, so rows here are page rows from 1.
  static void ExpectCursorOn(int row) {
    EXPECT_EQ(console::WhereY(), row);
    EXPECT_EQ(console::WhereX(), 50);
  }
  // Keys that move from row 1 to the given row.
  static std::string ToRow(int row) { return std::string(static_cast<size_t>(row - 1), '\r'); }
};

// Page 1 holds 20 rows: indices 2 to 8, then 10 to 22. P0 is of the kind "not shown" and gets no
// row, so P11 comes first.
TEST_F(Editor, PageOneLayout) {
  Step([] {
    EXPECT_EQ(RowText(1, 1, 24), "P11: Fehler - Klasse-1: ");
    EXPECT_EQ(ValueField(1), Padded("o.k."));
    EXPECT_EQ(RowText(3, 1, 35), "P41: Referenzfahr-Geschwindigkeit: ");
    EXPECT_EQ(ValueField(3), Padded("1000.0000"));
    EXPECT_EQ(RowText(7, 1, 4), "P51:");
    EXPECT_EQ(RowText(8, 1, 39), "P76: Wichtungsart fuer Positionsdaten: ");
    // The stored default "2" is shown as the text of slot 2.
    EXPECT_EQ(ValueField(8), Padded("rot.   Grad - Motor"));
    EXPECT_EQ(RowText(20, 1, 5), "P147:");
    for (int row = 1; row <= 20; ++row) EXPECT_EQ(RowText(row, 1, 1), "P") << row;  // no gap for 9
    // The help line follows directly after the last parameter row, so it is on row 21 here and on
    // row 22 on page 2, which has 21 rows.
    EXPECT_EQ(RowText(21, 1, 74),
              Cp("Bewegen mit Return       Ändern mit Leertaste         Nächste Seite (Pgdn)"));
    EXPECT_EQ(platform::ScreenAttr(2, 23), 0x3E);  // yellow help line
    EXPECT_EQ(platform::ScreenAttr(2, 3), 0x31);
    ExpectCursorOn(1);
  });
  Run(false);
}

// Page 2 covers indices 23 to 43 and page 3 indices 44 to 64, 21 rows each.
TEST_F(Editor, PagesTwoAndThreeAndTheirKeys) {
  Type(kPgDn);
  Step([] {
    EXPECT_EQ(RowText(1, 1, 5), "P160:");
    EXPECT_EQ(RowText(21, 1, 6), "P1019:");
    EXPECT_EQ(RowText(22, 1, 74),
              Cp("Bewegen mit Return       Ändern mit Leertaste       Vorherige Seite (Pgup)"));
  });
  // The two Returns put the cursor on row 3 first; otherwise the check for row 1 on the next page
  // would prove nothing.
  Type("\r\r" + kPgDn);
  Step([] {
    EXPECT_EQ(RowText(1, 1, 6), "P1020:");
    EXPECT_EQ(RowText(21, 1, 6), "P1102:");
    ExpectCursorOn(1);
  });
  Type("\r" + kPgDn);  // page 3 stays page 3, redrawn, row 1
  Step([] {
    EXPECT_EQ(RowText(1, 1, 6), "P1020:");
    ExpectCursorOn(1);
  });
  Type(kPgUp + "\r" + kPgUp);  // page 1 stays page 1
  Step([] {
    EXPECT_EQ(RowText(1, 1, 4), "P11:");
    ExpectCursorOn(1);
  });
  Run(false);
}

// Tried on page 1 and page 2 because their lengths differ: the wrap must come after row 20 on one
// and after row 21 on the other.
TEST_F(Editor, ReturnOnTheLastRowGoesToRowOne) {
  Type(ToRow(20));
  Step([] { ExpectCursorOn(20); });
  Type("\r");
  Step([] { ExpectCursorOn(1); });
  Type(kPgDn + ToRow(21));
  Step([] { ExpectCursorOn(21); });
  Type("\r");
  Step([] { ExpectCursorOn(1); });
  Run(false);
}

// P336 is of the display kind. The level stays at 1, so no list was opened over the editor window,
// and the cursor doesn't move on.
TEST_F(Editor, SpaceOnInPositionDoesNothing) {
  Type(kPgDn + ToRow(3) + " ");  // P336
  Step([] {
    EXPECT_EQ(RowText(3, 1, 5), "P336:");
    ExpectCursorOn(3);
    EXPECT_EQ(ui::TopLevel(), 1);
  });
  Run(false);
}

// One pick from a choice list. The text is expected twice because right after the pick the chosen
// text is shown, whereas a redraw derives the text from the stored value.
struct ChoiceCase {
  // Also becomes the last part of the test's name, so only letters, digits and underscores are
  // allowed.
  const char* name;
  bool page2;
  int row;
  int item;             // 1-based pick
  const char* value;    // stored
  const char* shown;    // UTF-8, right after the pick
  const char* redrawn;  // UTF-8, after the page was drawn again
};

// The row as ctest lists it.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class ChoiceOffLine : public Editor, public ::testing::WithParamInterface<ChoiceCase> {};

// Opens the list, picks an item, checks the field, leaves the page and comes back, and checks the
// field again. The catalogue is examined once the editor has ended.
TEST_P(ChoiceOffLine, StoresTheMappedValueAndShowsTheText) {
  const ChoiceCase& c = GetParam();
  const std::string page = c.page2 ? kPgDn : "";
  Type(page + ToRow(c.row) + " ");
  Step([this, c] {
    EXPECT_TRUE(ScreenHas("Auswahl"));
    // The list starts on item 1 and each Space goes one item down, so item 5 takes four Spaces and
    // then Return.
    vb.Keys(std::string(static_cast<size_t>(c.item - 1), ' ') + "\r");
  });
  Step([this, c, page] {
    EXPECT_EQ(ValueField(c.row), Padded(Cp(c.shown)));
    // After a pick off-line the cursor goes on to the next row.
    ExpectCursorOn(c.row + 1);
    // Going to the neighbouring page and back forces the redraw; page 1 has to go down first, page
    // 2 up.
    vb.Keys(c.page2 ? kPgUp + kPgDn : kPgDn + kPgUp);
  });
  Step([c] { EXPECT_EQ(ValueField(c.row), Padded(Cp(c.redrawn))); });
  Run(false);
  // Turns page and row back into the catalogue index. On page 2 row 2 gives 24 (P265). On page 1
  // row 7 gives 8 but row 8 gives 10, because index 9 is skipped.
  const int index = c.page2 ? c.row + 22 : (c.row <= 7 ? c.row + 1 : c.row + 2);
  EXPECT_EQ(cat.ParameterCatalogue[index].Value, c.value);
  EXPECT_EQ(vb.Sent(0), "");
}

// The stored value is often not the slot: the fifth text of P44 stores 66, the sixth of P76 stores
// 17. Where no slot matches the stored value, the redraw shows the bare number, as with 7 for P134
// and 2 for P1004.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceOffLine,
    ::testing::Values(
        ChoiceCase{"P1017Rs485", true, 19, 3, "1", "Handshake_V24_Off", "Handshake_V24_Off"},
        ChoiceCase{"P134DriveOn", false, 18, 2, "7", "Antrieb_EIN", "7"},
        ChoiceCase{"P44Slot4", false, 5, 5, "66", "rot.   U/min   - Last", "rot.   U/min   - Last"},
        ChoiceCase{"P76Slot5", false, 8, 6, "17", "linear inch - Motor", "linear inch - Motor"},
        ChoiceCase{"P265English", true, 2, 2, "1", "Englisch", "Englisch"},
        ChoiceCase{"P1004Save", true, 6, 1, "2", "Parameter speichern", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value 66 belongs to the fifth text, yet the list opens with the first one highlighted. Esc
// leaves the value alone but still moves the cursor on to row 6.
TEST_F(Editor, ChoiceListStartsOnTheFirstTextAndEscMovesOn) {
  cat.ParameterCatalogue[kP44].Value = "66";
  Type(ToRow(5) + " ");
  Step([this] {
    // Window (25,10)-(27+22,17): the six texts from its first position, item 1 highlighted.
    EXPECT_EQ(At(26, 11, 22), Cp("inkr.  U/min   - Motor"));
    EXPECT_EQ(platform::ScreenAttr(26, 11), 0x3A);
    EXPECT_EQ(At(26, 15, 21), Cp("rot.   U/min   - Last"));
    EXPECT_EQ(platform::ScreenAttr(26, 15), 0x38);
    vb.Keys("\x1b");
  });
  Step([] {
    ExpectCursorOn(6);
    EXPECT_EQ(ValueField(5), Padded("rot.   U/min   - Last"));
  });
  Run(false);
  EXPECT_EQ(cat.ParameterCatalogue[kP44].Value, "66");
  EXPECT_EQ(menu.MenuChoice, 0);  // the shared selection holds the pick list's result
}

TEST_F(Editor, StandardValuesDeclinedStoreSaveAndSendNothing) {
  GoOnline();
  // SetUp built the catalogue off-line; this second build takes the values over the link.
  params::BuildCatalogue(h.link, cat);
  // The commands of the build are already recorded, so only those after this mark are compared.
  const size_t before = h.line.Commands().size();
  Type(kPgDn + ToRow(6) + " ");
  Step([this] { vb.Keys(" \r"); });  // "Standard Parameter"
  Step([this] {
    EXPECT_TRUE(ScreenHas("ACHTUNG"));
    EXPECT_TRUE(ScreenHas("   Wirklich Standardwerte einstellen ? N/(J)"));
    EXPECT_TRUE(ScreenHas(Cp("Dadurch werden alle aktuellen Werte überschrieben !")));
    // Declining sends nothing. The entry then holds "2", the value of "Parameter speichern", and
    // the cursor moves on.
    vb.Keys("n");
  });
  Step([] {
    EXPECT_EQ(ValueField(6), Padded("Parameter speichern"));
    ExpectCursorOn(7);
  });
  Run(true);
  EXPECT_EQ(cat.ParameterCatalogue[kP1004].Value, "2");
  EXPECT_EQ(Commands(before), std::vector<std::string>{});
}

TEST_F(Editor, CommandOnLineIsSentAndTheRowStays) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  // Moves the drive away from its default, so that the return to 1000.0000 at the end can only
  // come from the command.
  ASSERT_TRUE(Drive().SetValue("P41", "2000"));
  const size_t before = h.line.Commands().size();
  Type(kPgDn + ToRow(6) + " ");
  Step([this] { vb.Keys(" \r"); });
  Step([this] { vb.Keys("J"); });
  // Unlike the declined case, the cursor stays on row 6 and the entry keeps its "0", although 3
  // was sent.
  Step([] {
    ExpectCursorOn(6);
    EXPECT_EQ(ValueField(6, 10), Padded("0", 10));
  });
  Run(true);
  EXPECT_EQ(Commands(before), std::vector<std::string>{"#P1004=3"});
  EXPECT_EQ(cat.ParameterCatalogue[kP1004].Value, "0");
  EXPECT_EQ(Drive().Value("P41"), "1000.0000");  // the drive took its standard values
}

TEST_F(Editor, ChoiceOnLineSendsTheMappedValue) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  const size_t before = h.line.Commands().size();
  Type(ToRow(5) + " ");
  Step([this] { vb.Keys("    \r"); });  // P44 slot 4
  // The pick left the cursor on row 6, but changing the page puts it on row 1, so ToRow counts
  // correctly again.
  Type(kPgDn + ToRow(19) + " ");
  Step([this] { vb.Keys("  \r"); });  // P1017 "Handshake_RS485"
  Step([] { EXPECT_EQ(ValueField(19), Padded("Handshake_V24_Off")); });
  Run(true);
  EXPECT_EQ(Commands(before), (std::vector<std::string>{"#P44=66", "#P1017=1"}));
  EXPECT_EQ(cat.ParameterCatalogue[kP44].Value, "66");
  EXPECT_EQ(Drive().Value("P44"), "66");
  EXPECT_EQ(cat.ParameterCatalogue[kP1017].Value, "1");
}

TEST_F(Editor, DriveOnSendsSeven) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  const size_t before = h.line.Commands().size();
  Type(ToRow(18) + " ");
  Step([this] { vb.Keys(" \r"); });
  Step([] { EXPECT_EQ(ValueField(18), Padded("Antrieb_EIN")); });
  Run(true);
  EXPECT_EQ(Commands(before), std::vector<std::string>{"#P134=7"});
  EXPECT_EQ(cat.ParameterCatalogue[kP134].Value, "7");
  // The drive reports this parameter as a word, while the catalogue keeps the number that was
  // sent.
  EXPECT_EQ(Drive().Value("P134"), "ON");
}

// The same against the drive as it is: the master control word takes 7 and the power stage is
// switched on; the page drawn again shows the bare 7, slot 7 having no text.
TEST_F(Editor, DriveOnSwitchesTheDriveOnAndRedrawsAsSeven) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  Type(ToRow(18) + " ");
  Step([this] { vb.Keys(" \r"); });
  Step([this] {
    EXPECT_EQ(ValueField(18), Padded("Antrieb_EIN"));
    // Error replies are shown with "*E", so its absence means that the drive accepted the command.
    EXPECT_FALSE(ScreenHas("*E"));
    vb.Keys(kPgDn + kPgUp);
  });
  Step([] { EXPECT_EQ(ValueField(18), Padded("7")); });
  Run(true);
  EXPECT_EQ(cat.ParameterCatalogue[kP134].Value, "7");
  EXPECT_TRUE(Drive().MotorOn());
}

TEST_F(Editor, ARefusedChoiceKeepsValueAndRow) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  // Makes the drive answer with an error, so the value is refused after it was sent.
  Drive().faults.replyError = "E12";
  Type(kPgDn + ToRow(2) + " ");
  Step([this] { vb.Keys(" \r"); });  // "Englisch"
  Step([this] {
    EXPECT_TRUE(ScreenHas("*E12"));
    vb.Keys(" ");
  });
  // After a refusal the cursor does not move on, and both field and catalogue keep the old choice.
  Step([] {
    ExpectCursorOn(2);
    EXPECT_EQ(ValueField(2), Padded("Deutsch"));
  });
  Run(true);
  EXPECT_EQ(cat.ParameterCatalogue[kP265].Value, "0");
}

class Flags : public Editor {
 protected:
  // Opens the check boxes of P1022 (page 3, row 3).
  void OpenP1022() { Type(kPgDn + kPgDn + ToRow(3) + " "); }
};

TEST_F(Flags, BoxesShowTheBitsAndTheHelp) {
  // 37 = 1 + 4 + 32, that is bits 0, 2 and 5; box n stands for bit n - 1.
  cat.ParameterCatalogue[kP1022].Value = "37";  // boxes 1, 3 and 6
  OpenP1022();
  Step([this] {
    // Help window (12,18)-(68,20), box window (25,10)-(40,17).
    EXPECT_EQ(At(13, 19, 54), Cp("Zeile weiter: Return     Ändern:Space     Beenden: ESC"));
    EXPECT_EQ(At(26, 11, 13), "[x] Eingang 1");
    EXPECT_EQ(At(26, 12, 13), "[ ] Eingang 2");
    EXPECT_EQ(At(26, 13, 13), "[x] Eingang 3");
    EXPECT_EQ(At(26, 16, 13), "[x] Eingang 6");
    // Column 2 is the place between the brackets of the first box.
    EXPECT_EQ(console::WhereX(), 2);
    EXPECT_EQ(console::WhereY(), 1);
    vb.Keys("\x1b");
  });
  Step([] { EXPECT_EQ(ValueField(3, 22), Padded("37", 22)); });
  Run(false);
  EXPECT_EQ(cat.ParameterCatalogue[kP1022].Value, "37");
}

// 192 = 64 + 128 lies above the six boxes of P1022. Those bits survive only if at least one box is
// ticked at the end: 192 + 1 = 193, but with no box ticked the result is 0.
TEST_F(Flags, BitsBeyondTheBoxes) {
  struct Case {
    const char* name;
    // Space toggles a box and also goes on to the next. In the third case Space leads to box 2,
    // five Returns lead past box 6 back to box 1, and the second Space unticks it.
    std::string keys;
    const char* value;
  } cases[] = {
      {"all left unticked drops them", "\x1b", "0"},
      {"one box ticked keeps them", " \x1b", "193"},
      {"ticked and unticked again", " \r\r\r\r\r \x1b", "0"},
      {"return wraps after the last box", "\r\r\r\r\r\r \x1b", "193"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because the run before has stored its own result.
    cat.ParameterCatalogue[kP1022].Value = "192";
    OpenP1022();
    Step([this, c] { vb.Keys(c.keys); });
    Run(false);
    EXPECT_EQ(cat.ParameterCatalogue[kP1022].Value, c.value);
  }
}

TEST_F(Flags, OnLineSendsTheSum) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  const size_t before = h.line.Commands().size();
  Type(ToRow(20) + " ");  // P147, value 1: box 1 ticked
  Step([this] {
    EXPECT_EQ(At(26, 11, 15), "[x] Parameter 1");
    // The first Space unticks box 1 and moves to box 2, Return goes to box 3, and Space ticks it:
    // 1 becomes 4.
    vb.Keys(" \r \x1b");  // untick 1, tick 3
  });
  Step([] {
    ExpectCursorOn(20);
    EXPECT_EQ(ValueField(20, 22), Padded("4", 22));
  });
  Run(true);
  // One command carries the sum of all boxes, and no query follows it, unlike with a number entry.
  EXPECT_EQ(Commands(before), std::vector<std::string>{"#P147=4"});
  EXPECT_EQ(cat.ParameterCatalogue[kP147].Value, "4");
}

TEST_F(Editor, NumberOffLineStoresTheText) {
  Type(ToRow(3) + " ");
  Step([this] {
    // The old value is cleared from the field before typing begins.
    EXPECT_EQ(ValueField(3, 10), std::string(10, ' '));
    vb.Keys("-12.5\r");
  });
  Step([] {
    ExpectCursorOn(3);
    // Off-line the text is kept exactly as typed, without added decimals, and the cursor stays on
    // the row.
    EXPECT_EQ(ValueField(3), Padded("-12.5"));
  });
  Run(false);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "-12.5");
}

TEST_F(Editor, NumberOnLineShowsTheReadBack) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  const size_t before = h.line.Commands().size();
  Type(ToRow(3) + " 2500\r");
  Step([] { EXPECT_EQ(ValueField(3), Padded("2500.0000")); });
  Run(true);
  // A number is sent and then queried. The catalogue takes the drive's answer, so "2500" typed
  // becomes "2500.0000".
  EXPECT_EQ(Commands(before), (std::vector<std::string>{"#P41=2500", "#P41?"}));
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "2500.0000");
}

TEST_F(Editor, EmptyNumberOnLineIsSentAsItIs) {
  GoOnline();
  params::BuildCatalogue(h.link, cat);
  const size_t before = h.line.Commands().size();
  Type(ToRow(3) + " \r");
  Step([this] {
    EXPECT_TRUE(ScreenHas("Fehler VEXA") || ScreenHas("*E"));  // the drive refuses an empty value
    vb.Keys(" ");
  });
  Step([] { EXPECT_EQ(ValueField(3), Padded("1000.0000")); });
  Run(true);
  // The query is made even after the refusal, which is how the field gets back to the value the
  // drive really holds.
  EXPECT_EQ(Commands(before), (std::vector<std::string>{"#P41=", "#P41?"}));
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1000.0000");
}

TEST_F(Editor, StatusResetOnLine) {
  GoOnline();
  // 0x0082 sets bits 1 and 7. The field has room for one text and shows the one for the lower bit.
  Drive().SetErrorBits(0x0082);
  params::BuildCatalogue(h.link, cat);
  const size_t before = h.line.Commands().size();
  Step([this] {
    EXPECT_EQ(ValueField(1), Padded(Cp("Übertemperatur")));
    vb.Keys(" ");
  });
  Step([this] {
    EXPECT_TRUE(ScreenHas(Cp("RESET (mit Return bestätigen)")));
    // Any key other than Return would leave the drive untouched; here the row must stay as it was
    // so that the second attempt starts on it.
    vb.Keys("x");  // not Return: nothing
  });
  Step([this] {
    ExpectCursorOn(1);
    vb.Keys(" ");
  });
  Step([this] { vb.Keys("\r"); });
  Step([] {
    ExpectCursorOn(2);
    EXPECT_EQ(ValueField(1), Padded("o.k."));
  });
  Run(true);
  // The cancelled attempt leaves no trace in the list: one reset and its read-back are all that
  // was sent.
  EXPECT_EQ(Commands(before), (std::vector<std::string>{"#P11=0", "#P11?"}));
  EXPECT_EQ(cat.ParameterCatalogue[kP11].Value, "0");
}

TEST_F(Editor, StatusResetOffLineChangesNothingButMovesOn) {
  // For P12 the value 1 shows slot 1, while P11 shows its slot 1 for the value 2.
  cat.ParameterCatalogue[kP12].Value = "1";
  Type(ToRow(2) + " ");
  Step([this] { vb.Keys("\r"); });
  Step([] {
    ExpectCursorOn(3);
    EXPECT_EQ(ValueField(2), Padded(Cp("Überlast")));
  });
  Run(false);
  EXPECT_EQ(cat.ParameterCatalogue[kP12].Value, "1");
  EXPECT_EQ(vb.Sent(0), "");
}

// English screens: the catalogue's English names and choices in the German places; a choice
// list keeps the width of the German one, so a longer English choice is cut there, and shown
// whole in the value field.
class EnglishEditor : public Editor {
 protected:
  void SetUp() override {
    Editor::SetUp();
    texts::SetLanguage(texts::Language::kEnglish);
  }
  void TearDown() override {
    // The language is a program-wide setting; left on English it would break the German texts
    // expected by tests that run later.
    texts::SetLanguage(texts::Language::kGerman);
    Editor::TearDown();
  }
};

TEST_F(EnglishEditor, NamesStatusAndFooterInEnglish) {
  cat.ParameterCatalogue[kP11].Value = "2";  // the first error bit: overtemperature
  Step([] {
    EXPECT_EQ(RowText(1, 1, 22), "P11: Error - class-1: ");
    EXPECT_EQ(ValueField(1), Padded("Overtemperature"));
    EXPECT_EQ(RowText(5, 1, 29), "P44: Scaling velocity dates: ");
    EXPECT_EQ(ValueField(5), Padded("incr.  rev/min - motor"));
    EXPECT_EQ(RowText(21, 1, 74), Padded("Move with Return         Change with Space            Next page (PgDn)", 74));
  });
  Run(false);
}

// The short forms are for the list only; what is stored is the number, and the value field shows
// the catalogue text.
TEST_F(EnglishEditor, ChoiceListKeepsTheGermanWidth) {
  // P1023 (index 47), page 3 row 4: German "Flanke  " / "Statisch" make the window 8 wide.
  Type(kPgDn + kPgDn + ToRow(4) + " ");
  Step([this] {
    ASSERT_TRUE(ScreenHas("Choice")) << platform::ScreenDump();
    // The right edge is 27 plus the longest German text, here 8 characters.
    EXPECT_EQ(ui::WindowAt(ui::TopLevel())->X2, 27 + 8);
    // The catalogue's "Signal edge" and "Static signal" have short forms that fit.
    EXPECT_EQ(At(26, 11, 9), "Edge     ");
    EXPECT_EQ(At(26, 12, 9), "Static   ");
    vb.Keys(" \r");
  });
  Step([] { EXPECT_EQ(ValueField(4), Padded("Static signal")); });
  Run(false);
  EXPECT_EQ(cat.ParameterCatalogue[47].Value, "1");
}

TEST_F(EnglishEditor, CheckBoxesKeepTheGermanWidth) {
  // P1011 (index 35), page 2 row 13: window (25,10)-(31+20,14), labels after "[x] ".
  Type(kPgDn + ToRow(13) + " ");
  Step([this] {
    ASSERT_TRUE(ScreenHas("Choice")) << platform::ScreenDump();
    // "Stromabsenkung aktiv" has 20 characters. "Current reduction active" would need 24, so the
    // box shows the shorter "Current reduction on".
    EXPECT_EQ(ui::WindowAt(ui::TopLevel())->X2, 31 + 20);
    EXPECT_EQ(At(26, 11, 25), "[ ] Current reduction on ");
    EXPECT_EQ(At(26, 12, 25), "[ ] Boost acceleration   ");
    // The help window sits right below the boxes: three boxes end at row 14, so it starts at row
    // 15, whereas the six boxes of P1022 put it at row 18.
    EXPECT_EQ(At(13, 16, 49), "Next line: Return     Change: Space     Quit: ESC");  // (12,15)-(68,17)
    vb.Keys("\x1b");
  });
  Run(false);
}

}  // namespace
}  // namespace params_test

