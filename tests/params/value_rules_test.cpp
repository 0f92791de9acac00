// Reading values as integers, the choice mappings, FormatDecimals and the status texts.
#include <cstdint>
#include <string>

#include "params/catalogue.h"
#include "params/choice_values.h"
#include "params/editor.h"
#include "params/value_text.h"
#include "params_fixture.h"

namespace params_test {
namespace {

// Tables pair a value's text with the expected result to check its reading as a 16-bit integer,
// the mappings between values and choice slots, the fitting to a number of decimals, typed number
// input and the status texts. The fixtures for choices and status build the catalogue in SetUp;
// the status cases then overwrite an entry's Value before showing it. Input cases queue their keys
// first and then run the reader over a prepared row, so that both the returned text and the screen
// can be compared.
struct IntCase {
  const char* text;
  int16_t value;
};

// A number outside the signed range wraps instead of failing: 40960 - 65536 = -24576, the bits
// A000h. Leading blanks, zeros and a sign are accepted, but a trailing blank, a letter or a point
// makes the whole text 0, so the result alone does not tell bad text from a real zero.
TEST(ValueAsInt16, WholeNumbersOnlyAndTheLowSixteenBits) {
  const IntCase cases[] = {
      {"0", 0},
      {"130", 130},
      {"-32768", -32768},
      {"32767", 32767},
      {"40960", static_cast<int16_t>(0xA000)},  // unsigned status word keeps its bits
      {"65535", -1},
      {"65536", 0},
      {"65537", 1},
      {"99999999999999999999", -1},             // 99999999999999999999 mod 65536 = 65535
      {"-1", -1},
      {"+7", 7},
      {"  5", 5},
      {"007", 7},
      {"1000.0000", 0},                         // not whole
      {"", 0},
      {"-", 0},
      {"ON", 0},
      {"12a", 0},
      {"5 ", 0},
  };
  for (const IntCase& c : cases) EXPECT_EQ(params::ValueAsInt16(c.text), c.value) << '"' << c.text << '"';
}

class ChoiceMapping : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    // The base set-up has to run first, because building uses the link and the catalogue it
    // provides.
    params::BuildCatalogue(h.link, cat);
  }
};

// The value is read as a 16-bit integer that picks a slot; where there is no text for it, the
// value itself is shown. For kP44, 66 is the value slot 4 writes, while "1.0" for kP336 is not
// whole, reads as 0 and gives "Nein".
TEST_F(ChoiceMapping, ValueToShownText) {
  struct Case {
    int index;
    const char* value;
    const char* shown;  // UTF-8
  } cases[] = {
      {kP44, "66", "rot.   U/min   - Last"},
      {kP44, "64", "inkr.  U/min   - Last"},
      {kP44, "17", "linear inch    - Motor"},
      {kP44, "2", "rot.   U/min   - Motor"},
      {kP76, "66", "rot.   Grad - Last"},
      {kP44, "6", "6"},           // slot without text: the value stays visible
      {kP134, "7", "7"},
      {kP134, "1", "Antrieb_EIN"},
      {kP134, "ON", "Antrieb_AUS"},  // not a whole number: slot 0
      {kP265, "8", "8"},          // outside the eight slots
      {kP265, "-1", "-1"},
      {kP265, "65537", "Englisch"},  // low 16 bits: 1
      {kP336, "1", "Ja"},
      {kP336, "1.0", "Nein"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(std::string(params::ChoiceTextForValue(cat, c.index, c.value))), c.shown)
        << c.index << " " << c.value;
  }
}

// Slot and value differ for some indices: kP44 writes 64, 66 and 17 from slots 3, 4 and 5, and
// kP1004 adds 2 to the slot. Reading need not lead back to the slot: kP1017 writes 1 from slots 1
// and 2 alike.
TEST_F(ChoiceMapping, SlotToWrittenValue) {
  struct Case {
    int index, slot, value;
  } cases[] = {
      {kP44, 0, 0}, {kP44, 2, 2}, {kP44, 3, 64}, {kP44, 4, 66}, {kP44, 5, 17}, {kP76, 4, 66},
      {23, 5, 17},  {kP134, 0, 0}, {kP134, 1, 7}, {kP1017, 1, 1}, {kP1017, 2, 1},
      {kP1017, 0, 0}, {kP1004, 0, 2}, {kP1004, 1, 3}, {kP265, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(params::ValueForSlot(c.index, c.slot), c.value) << c.index << " slot " << c.slot;
}

// Surplus decimals are cut, not rounded: "12.3456" becomes "12.34". A missing point is added even
// for 0 decimals, and digits are counted after the last point, so "1.2.3" with 2 gets one zero and
// becomes "1.2.30".
TEST(FormatDecimals, BringsTheTextToTheDecimals) {
  struct Case {
    const char* in;
    int decimals;
    const char* out;
  } cases[] = {
      {"12.3456", 2, "12.34"}, {"12", 3, "12.000"}, {"12.5", 0, "12."}, {"7", 0, "7."},
      {"1.", 2, "1.00"},       {"-5", 1, "-5.0"},   {"", 2, ".00"},     {"1.2.3", 2, "1.2.30"},
      {"3.14", 2, "3.14"},     {".5", 3, ".500"},
  };
  for (const Case& c : cases) {
    // The text is changed in place, so each case works on its own copy.
    std::string s = c.in;
    params::FormatDecimals(s, c.decimals);
    EXPECT_EQ(s, c.out) << c.in << " with " << c.decimals;
  }
}

class NumberInput : public ParamsTest {
 protected:
  // Runs the input at column 20 of row 5 over a row filled with "#".
  std::string Run(uint8_t firstKey) {
    // The filler makes cleared cells visible: columns the input does not touch still hold "#".
    console::GotoXY(1, 5);
    console::Write(std::string(40, '#'));
    console::GotoXY(20, 5);
    return params::ReadNumberInput(firstKey);
  }
};

TEST_F(NumberInput, AcceptedCharactersAndTheirEnd) {
  struct Case {
    const char* name;
    std::string keys;
    // Handled before the queued keys; 0 stands for none. A return here is ignored instead of
    // ending the input.
    uint8_t firstKey;
    const char* result;
    // Keys still queued when the input ends. After eleven characters one more key is read, dropped
    // and ends the input without a return: of the 14 keys in "123456789012\rX", 12 are read and 2
    // remain.
    size_t keysLeft;
  } cases[] = {
      {"second point ignored", "1.2.3\r", 0, "1.23", 0},
      {"minus anywhere", "--5\r", 0, "--5", 0},
      {"return at once", "\r", 0, "", 0},
      {"esc keeps the text", "12\x1b", 0, "12", 0},
      {"letters blanks backspace ignored", "a1b 2\b3\r", 0, "123", 0},
      {"key after eleven dropped", "123456789012\rX", 0, "12345678901", 2},
      {"first key starts the number", "3\r", '5', "53", 0},
      {"first key minus", "3\r", '-', "-3", 0},
      {"first key return neither taken nor ending", "7\r", '\r', "7", 0},
      {"first point counts", "5.5\r", '.', ".55", 0},
      {"first key then ten more", "1234567890Z", '9', "91234567890", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb.Keys(c.keys);
    EXPECT_EQ(Run(c.firstKey), c.result);
    // Whatever a case leaves unread is drained next, or the following case would begin with those
    // keys.
    EXPECT_EQ(vb.KeysLeft(), c.keysLeft);
    while (vb.KeysLeft() > 0) vb.ReadKey();
  }
}

TEST_F(NumberInput, ExtendedKeysAreIgnoredWhole) {
  vb.Key('1');
  vb.ExtendedKey(0x2D);  // Alt+X: its scan code is the code of "-"
  vb.ExtendedKey(0x34);  // Alt+.: "4"
  vb.Keys("2\r");
  // Taken as characters, the two scan codes would have given "1-42".
  EXPECT_EQ(Run(0), "12");
}

TEST_F(NumberInput, ClearsTenCellsAndEchoes) {
  vb.Keys("-1.5\r");
  Run(0);
  // The field is columns 20 to 29: "-1.5" covers four cells, six stay blank, and columns 30 to 40
  // keep their 11 marks.
  EXPECT_EQ(At(1, 5, 40), std::string(19, '#') + "-1.5" + std::string(6, ' ') + std::string(11, '#'));
}

class StatusText : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    params::BuildCatalogue(h.link, cat);
  }
};

// Several bits may be set, and the order of the tests decides: 40960 is A000h, so 2000h must be
// tested before 8000h, which alone (-32768) gives "Schrittüberwachung".
TEST_F(StatusText, FirstSetMaskWins) {
  struct Case {
    int index;
    const char* value;
    const char* text;  // UTF-8
  } cases[] = {
      {kP11, "130", "Übertemperatur"},        // 0082h: 0002h is tested first
      {kP11, "-32768", "Schrittüberwachung"},
      {kP11, "40960", "Endschalter offen"},   // A000h as an unsigned word
      {kP11, "128", "Kurzschluß Treiber/Motor"},
      {kP11, "4096", "Kommunikationsfehler"},
      {kP11, "1", "o.k.                    "},  // bit 0 is not an error bit
      {kP11, "0", "o.k.                    "},
      {kP11, "2.5", "o.k.                    "},
      {kP12, "48", "Fehler beim Schreiben"},  // 0030h
      {kP12, "16", "Fehler beim Schreiben"},
      {kP12, "1", "Überlast"},
      {kP12, "8", "interner Lagegrenzwert"},
      {kP12, "64", "o.k.                  "},
      {kP12, "0", "o.k.                  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + c.value);
    cat.ParameterCatalogue[c.index].Value = c.value;
    console::ClearRegion();
    // With the last argument false only the row counts: the text goes to column 50 whatever the
    // cursor's column, and the cursor then moves to the start of the next row.
    console::GotoXY(3, 4);
    params::ShowStatusText(cat, c.index, false);
    const std::string text = Cp(c.text);
    EXPECT_EQ(At(50, 4, text.size()), text);
    EXPECT_EQ(At(1, 4, 49), std::string(49, ' '));
    EXPECT_EQ(console::WhereY(), 5);
    EXPECT_EQ(console::WhereX(), 1);
  }
}

// With true the text starts at the cursor. For kP11 the line then ends, from row 3 to column 1 of
// row 4; for kP12 the cursor stays behind the text, at 7 + 8 = 15.
TEST_F(StatusText, KeepPositionEndsTheLineOnlyForP11) {
  cat.ParameterCatalogue[kP11].Value = "2";
  cat.ParameterCatalogue[kP12].Value = "1";
  console::GotoXY(7, 3);
  params::ShowStatusText(cat, kP11, true);
  EXPECT_EQ(At(7, 3, 14), Cp("Übertemperatur"));
  EXPECT_EQ(console::WhereY(), 4);
  EXPECT_EQ(console::WhereX(), 1);
  console::GotoXY(7, 6);
  params::ShowStatusText(cat, kP12, true);
  EXPECT_EQ(At(7, 6, 8), Cp("Überlast"));
  EXPECT_EQ(console::WhereY(), 6);
  EXPECT_EQ(console::WhereX(), 15);
}

TEST_F(StatusText, OtherIndicesWriteNothing) {
  console::GotoXY(5, 5);
  params::ShowStatusText(cat, kP41, false);
  params::ShowStatusText(cat, kP41, true);
  // Untouched cells hold NUL here, so even a written blank would be noticed.
  EXPECT_EQ(At(1, 5, 80), std::string(80, '\0'));
  EXPECT_EQ(console::WhereX(), 5);
}

}  // namespace
}  // namespace params_test
