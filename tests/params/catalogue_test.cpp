// The catalogue against the parameter tables: names, texts, defaults, kinds and the file order.
#include <map>
#include <string>
#include <vector>

#include "params/catalogue.h"
#include "params/param_file_format.h"
#include "params_fixture.h"

namespace params_test {
namespace {

using params::ParameterKind;

// Short names keep the last column of the entry table as narrow as the other columns.
constexpr bool yes = true, no = false;

// One row for each filled catalogue entry. The index is written out because the row position can't
// stand in for it: index 9 has no row, so P76 is the ninth row but has index 10.
struct ExpectedEntry {
  // Position in ParameterCatalogue, from 1 to 71 with 9 left out. The same index goes to
  // DefaultValue, KindOf, KindCount and IsFileBorne.
  int index;
  // Doubles as the key by which the rows of the choice table find their index, so it must be
  // unique and spelled the same in both tables.
  const char* number;
  const char* nameDe;  // UTF-8 as in the tables
  // Compared byte for byte with no conversion, so it must stay plain ASCII. Trailing blanks count,
  // as in "Start-Enable " of P1023.
  const char* nameEn;
  // Compared as text, not as a number: "1000.0000" of P41 and "1000.000" of P42 are different
  // defaults, and dropping a zero fails the test.
  const char* value;   // default
  // Read by KindFromText. "choice" and "flags" must be followed by one blank and a number, as in
  // "choice 6"; the other kinds stand as bare words.
  const char* kind;
  // What IsFileBorne has to return. Six rows say no (P0, P11, P12, P100, P134, P1004), which
  // leaves 64 of the 70, the same number that the file order test demands.
  bool file;
};

// Typed from the parameter tables (UTF-8; the program holds CP437).
const ExpectedEntry kExpected[] = {
    {1,  "P0",    "EEPROM-Modus",                             "EEPROM-mode",                              "0",         "not shown", no},
    {2,  "P11",   "Fehler - Klasse-1",                        "Error - class-1",                          "0",         "status",    no},
    {3,  "P12",   "Warnungen Klasse-2",                       "Warning class-2",                          "0",         "status",    no},
    {4,  "P41",   "Referenzfahr-Geschwindigkeit",             "Homing velocity",                          "1000.0000", "number",    yes},
    {5,  "P42",   "Referenzfahr-Beschleunigung",              "Homing acceleration",                      "1000.000",  "number",    yes},
    {6,  "P44",   "Wichtungsart fuer Geschwindigkeitsdaten",  "Scaling velocity dates",                   "0",         "choice 6",  yes},
    {7,  "P47",   "Positions-Sollwert W",                     "Position command value W",                 "0.0000",    "number",    yes},
    {8,  "P51",   "Positions-Istwert",                        "Position value",                           "0.0000",    "number",    yes},
    {10, "P76",   "Wichtungsart fuer Positionsdaten",         "Scaling position dates",                   "2",         "choice 6",  yes},
    {11, "P91",   "Geschwindigkeit V",                        "Velocity V",                               "1000.0000", "number",    yes},
    {12, "P100",  "Zähler 1",                                 "Counter 1",                                "0",         "number",    no},
    {13, "P101",  "Zähler 2",                                 "Counter 2",                                "0",         "number",    yes},
    {14, "P102",  "Zähler 3",                                 "Counter 3",                                "0",         "number",    yes},
    {15, "P103",  "Modulo Wert für Lagesollwert",             "Modulo value for position command values", "0",         "number",    yes},
    {16, "P108",  "Feedrate Override",                        "Feedrate Override",                        "100.0",     "number",    yes},
    {17, "P121",  "Lastgetriebe-Eingangsumdrehungen",         "Load gear-input revolutions",              "1",         "number",    yes},
    {18, "P122",  "Lastgetriebe-Ausgangsumdrehungen",         "Load gear-output revolutions",             "1",         "number",    yes},
    {19, "P123",  "Vorschubkonstante",                        "Feeding constant",                         "1",         "number",    yes},
    {20, "P134",  "Master-Steuerwort",                        "Master-control word",                      "0",         "choice 2",  no},
    {21, "P138",  "Beschleunigung A",                         "Acceleration A",                           "1000.000",  "number",    yes},
    {22, "P147",  "Referenzfahr-Parameter",                   "Homing-parameters",                        "1",         "flags 4",   yes},
    {23, "P160",  "Wichtungsart fuer Beschleunigungsdaten",   "Scaling acceleration dates",               "2",         "choice 6",  yes},
    {24, "P265",  "Sprachauswahl",                            "selection language",                       "0",         "choice 2",  yes},
    {25, "P336",  "In-Position",                              "In-Position",                              "1",         "display",   yes},
    {26, "P403",  "Status Lageistwerte",                      "Status position value",                    "0",         "number",    yes},
    {27, "P1003", "Referenzfahr-Gechw.langsam",               "Homing velocity slow",                     "0",         "number",    yes},
    {28, "P1004", "EEPROM init_default",                      "EEPROM init_default",                      "0",         "command",   no},
    {29, "P1005", "Beschleunigung Abschnitt 1 (%)",           "acceleration section 1 (%)",               "0",         "number",    yes},
    {30, "P1006", "Beschleunigung Abschnitt 2 (%)",           "acceleration section 2 (%)",               "0",         "number",    yes},
    {31, "P1007", "Geschwindigkeits Grenze Abschnitt 1 (%)",  "velocity limit section 1 (%)",             "0",         "number",    yes},
    {32, "P1008", "Geschwindigkeits Grenze Abschnitt 2 (%)",  "velocity limit section 2 (%)",             "0",         "number",    yes},
    {33, "P1009", "Kommutierungstabelle",                     "Commutating table",                        "0",         "choice 4",  yes},
    {34, "P1010", "Motor Strom (mA)",                         "Motor Current (mA)",                       "0",         "number",    yes},
    {35, "P1011", "Stromparameter",                           "Current parameters",                       "0",         "flags 3",   yes},
    {36, "P1012", "Beschleunigung fuer Stromanhebung",        "Acceleration limit for boost",             "0",         "number",    yes},
    {37, "P1013", "Treiberstatus und Endschalter",            "Driver status and limit switches",         "0",         "number",    yes},
    {38, "P1014", "Positioniermodus",                         "Positioning mode",                         "0",         "choice 3",  yes},
    {39, "P1015", "Beschleunigungsphase=1",                   "Accelerating phase=1",                     "0",         "number",    yes},
    {40, "P1016", "Konstantphase=1",                          "Constant phase=1",                         "0",         "number",    yes},
    {41, "P1017", "Handshake Modus",                          "Handshake mode",                           "0",         "choice 3",  yes},
    {42, "P1018", "Handfahr Beschleunigung",                  "Manual acceleration",                      "500",       "number",    yes},
    {43, "P1019", "Handfahr Geschwindigkeit langsam",         "Manual velocity slow",                     "100",       "number",    yes},
    {44, "P1020", "Handfahr Geschwindigkeit schnell",         "Manual velocity fast",                     "500",       "number",    yes},
    {45, "P1021", "Digitale Eingänge Freigabe",               "Digital Inputs Disable",                   "0",         "flags 8",   yes},
    {46, "P1022", "Freigegebene Eingänge f. Parallelbetrieb", "Enabled Inputs f. parallel mode",          "0",         "flags 6",   yes},
    {47, "P1023", "Start-Freigabe",                           "Start-Enable ",                            "0",         "choice 2",  yes},
    {48, "P1024", "Vergleichsposition 1",                     "Compare position 1",                       "0",         "number",    yes},
    {49, "P1025", "Vergleichs Ausgang 1",                     "Compare output 1",                         "0",         "number",    yes},
    {50, "P1026", "Vergleichsposition 2",                     "Compare position 2",                       "0",         "number",    yes},
    {51, "P1027", "Vergleichs Ausgang 2",                     "Compare output 2",                         "0",         "number",    yes},
    {52, "P1028", "List Option",                              "List option     ",                         "0",         "flags 5",   yes},
    {53, "P1029", "Schrittueberw. Zustandskl. Zuweis.",       "step angle control err. class assignment", "0",         "choice 3",  yes},
    {54, "P1030", "Beschleunigung im Fehlerfall",             "Acceleration in error case",               "2000",      "number",    yes},
    {55, "P1031", "Handfahrkommando",                         "manual drive comands",                     "0",         "number",    yes},
    {56, "P1032", "Beschleunigung Rampenform",                "Acceleration ramp characteristics",        "0",         "choice 2",  yes},
    {57, "P1033", "Progr.fortsetz. nach einf. Stop-Start",    "Continue mode after single Stop-Start",    "0",         "choice 2",  yes},
    {58, "P1034", "Strombereich",                             "Adjustable current range",                 "6",         "number",    yes},
    {59, "P1035", "Handfahren mit Timeout",                   "Manual drive with timeout",                "0",         "choice 2",  yes},
    {60, "P1036", "Bremse Ausgang",                           "break output",                             "0",         "number",    yes},
    {61, "P1037", "Getriebe/Spindel Ausgleich",               "Backlash",                                 "0.000",     "number",    yes},
    {62, "P1050", "Eigene Antriebsadresse",                   "Drive address",                            "0",         "number",    yes},
    {63, "P1101", "Merker 1",                                 "Marker 1",                                 "0",         "number",    yes},
    {64, "P1102", "Merker 2",                                 "Marker 2",                                 "0",         "number",    yes},
    {65, "P1103", "Merker 3",                                 "Marker 3",                                 "0",         "not shown", yes},
    {66, "P1110", "Warten, bis fertig positioniert ist",      "Wait, until positioning ready",            "0",         "not shown", yes},
    {67, "P1201", "Ausgang 1",                                "Output 1",                                 "0",         "not shown", yes},
    {68, "P1202", "Ausgang 2",                                "Output 2",                                 "0",         "not shown", yes},
    {69, "P1203", "Ausgang 3",                                "Output 3",                                 "0",         "not shown", yes},
    {70, "P1204", "Ausgang 4",                                "Output 4",                                 "0",         "not shown", yes},
    {71, "P1300", "Digitale Eingänge",                        "Digital Inputs",                           "0",         "not shown", yes},
};

// One row for each choice text that isn't empty. A slot without a row is not ignored: the test
// expects it to be empty in both languages, so a text added to the program needs a row here.
struct ExpectedChoice {
  // Turned into a catalogue index through the entry table; a number that is missing there makes
  // the lookup throw.
  const char* number;  // the entry by its parameter name
  // Counts from 0 to 7 and is the subscript into ChoicesDe and ChoicesEn. It isn't the value that
  // gets stored: the editor stores 7 for slot 1 of P134.
  int slot;
  // UTF-8, compared with the converted catalogue text. The padding blanks are part of the
  // expectation, as in "Deutsch " of P265.
  const char* de;
  const char* en;
};

// The rows may stand in any order, but each pair of number and slot may occur just once, since a
// later row would replace an earlier one in the lookup map. Texts don't depend on the kind: P0 and
// P1110 have choice texts here although their kind is "not shown" and their count is 0.
const ExpectedChoice kExpectedChoices[] = {
    {"P0",    0, "EEPROM-Null           ",   "EEPROM-ZERO     "},
    {"P0",    1, "EEPROM-Ausfuehren",        "EEPROM-execute"},
    {"P0",    2, "EEPROM-Schreiben",         "EEPROM-write"},
    {"P11",   0, "o.k.                    ", "o.k.                    "},
    {"P11",   1, "Übertemperatur",           "Overtemperature"},
    {"P11",   2, "Kurzschluß Treiber/Motor", "Shortcircuit driver/motor"},
    {"P11",   3, "Unterspannung",            "Undervoltage"},
    {"P11",   4, "Position",                 "Position"},
    {"P11",   5, "Kommunikationsfehler",     "Error communication"},
    {"P11",   6, "Endschalter offen",        "Limitswitch open"},
    {"P11",   7, "Schrittüberwachung",       "step angle control"},
    {"P12",   0, "o.k.                  ",   "o.k.                   "},
    {"P12",   1, "Überlast",                 "Overload"},
    {"P12",   2, "Übertemperatur",           "Overtemperature"},
    {"P12",   3, "Unterspannung",            "Undervoltage"},
    {"P12",   4, "interner Lagegrenzwert",   "internal position limit"},
    {"P12",   5, "Fehler beim Schreiben",    "Error received datas"},
    {"P12",   6, "Schrittüberwachung",       "Step angle control"},
    {"P44",   0, "inkr.  U/min   - Motor",   "incr.  rev/min - motor"},
    {"P44",   1, "linear mm/min  - Motor",   "linear mm/min  - motor"},
    {"P44",   2, "rot.   U/min   - Motor",   "rot.   rev/min - motor"},
    {"P44",   3, "inkr.  U/min   - Last",    "incr.  rev/min - load"},
    {"P44",   4, "rot.   U/min   - Last",    "rot.   rev/min - load"},
    {"P44",   5, "linear inch    - Motor",   "linear inch    - motor"},
    {"P76",   0, "inkr.       - Motor",      "incr.       - motor"},
    {"P76",   1, "linear mm   - Motor",      "linear mm   - motor"},
    {"P76",   2, "rot.   Grad - Motor",      "rot.   deg  - motor"},
    {"P76",   3, "inkr.       - Last",       "incr.       - load"},
    {"P76",   4, "rot.   Grad - Last",       "rot.   deg  - load"},
    {"P76",   5, "linear inch - Motor",      "linear inch - motor"},
    {"P134",  0, "Antrieb_AUS",              "Drive_OFF"},
    {"P134",  1, "Antrieb_EIN",              "Drive_ON"},
    {"P147",  0, "Parameter 1",              "Parameter 1"},
    {"P147",  1, "Parameter 2",              "Parameter 2"},
    {"P147",  2, "Parameter 3",              "Parameter 3"},
    {"P147",  3, "Parameter 4",              "Parameter 4"},
    {"P160",  0, "inkr.  incr/s2 - Motor",   "incr.  incr/s2 - motor"},
    {"P160",  1, "linear mm/s2   - Motor",   "linear mm/s2   - motor"},
    {"P160",  2, "rot.   rad/s2  - Motor",   "rot.   rad/s2  - motor"},
    {"P160",  3, "inkr.  incr/s2 - Last",    "incr.  incr/s2 - load"},
    {"P160",  4, "rot.   rad/s2  - Last",    "rot.   rad/s2  - load"},
    {"P160",  5, "linear inch/s2 - Motor",   "linear inch/s2 - motor"},
    {"P265",  0, "Deutsch ",                 "German "},
    {"P265",  1, "Englisch",                 "English"},
    {"P336",  0, "Nein",                     "No "},
    {"P336",  1, "Ja",                       "Yes"},
    {"P1004", 0, "Parameter speichern",      "Save parameters    "},
    {"P1004", 1, "Standard Parameter",       "standard parameters"},
    {"P1009", 0, "Sinus-Kurve",              "Sinus-curve"},
    {"P1009", 1, "Kurve QK40",               "Curve QK40"},
    {"P1009", 2, "Kurve QK400",              "Curve QK400"},
    {"P1009", 3, "Kurve 3",                  "Curve 3"},
    {"P1011", 0, "Stromabsenkung aktiv",     "Current reduction active"},
    {"P1011", 1, "Boost Beschleunigung",     "Boost acceleration"},
    {"P1011", 2, "Boost Stillstand",         "Boost standstill"},
    {"P1014", 0, "Pos.mode_Relativ        ", "Pos.mode_Relative     "},
    {"P1014", 1, "Pos.mode_Relativ_Löschen", "Pos.mode_Relativ_Erase"},
    {"P1014", 2, "Pos.mode_Absolut        ", "Pos.mode_Absolute     "},
    {"P1017", 0, "Handshake_V24    ",        "Handshake_V24    "},
    {"P1017", 1, "Handshake_V24_Off",        "Handshake_V24_Off"},
    {"P1017", 2, "Handshake_RS485",          "Handshake_RS485"},
    {"P1021", 0, "I1  Hand langsam neg",     "I1  manual slow neg"},
    {"P1021", 1, "I2  Hand langsam pos",     "I2  manual slow pos"},
    {"P1021", 2, "I3  Hand schnell neg",     "I3  manual fast neg"},
    {"P1021", 3, "I4  Hand schnell pos",     "I4  manual fast pos"},
    {"P1021", 4, "I5  Start Ref.fahren",     "I5  Start homing"},
    {"P1021", 5, "I6  Aus/Ein Motor",        "I6  ON/OFF motor"},
    {"P1021", 6, "I7  Stop",                 "I7  Stop"},
    {"P1021", 7, "I8  Start Programm",       "I8  Start program"},
    {"P1022", 0, "Eingang 1",                "Input 1"},
    {"P1022", 1, "Eingang 2",                "Input 2"},
    {"P1022", 2, "Eingang 3",                "Input 3"},
    {"P1022", 3, "Eingang 4",                "Input 4"},
    {"P1022", 4, "Eingang 5",                "Input 5"},
    {"P1022", 5, "Eingang 6",                "Input 6"},
    {"P1023", 0, "Flanke  ",                 "Signal edge  "},
    {"P1023", 1, "Statisch",                 "Static signal"},
    {"P1028", 0, "Zeilennummer     ",        "Line numbers     "},
    {"P1028", 1, "Einheiten",                "Units"},
    {"P1028", 2, "Einrücken",                "Tab"},
    {"P1028", 3, "Return ausgeben",          "Carriage return"},
    {"P1028", 4, "text bei \"list p\"",      "text at \"list p\""},
    {"P1029", 0, "ohne Schrittüberwachung",  "no control of step angle"},
    {"P1029", 1, "Fehler Klasse 1",          "Error class 1"},
    {"P1029", 2, "Warnung Klasse 2",         "Warning class 2"},
    {"P1032", 0, "exponentiell",             "exponential"},
    {"P1032", 1, "sinuid",                   "sinus"},
    {"P1033", 0, "Neustart  ",               "New start"},
    {"P1033", 1, "Fortsetzen",               "Continue"},
    {"P1035", 0, "Nein",                     "No "},
    {"P1035", 1, "Ja",                       "Yes"},
    {"P1110", 0, "Nein",                     "No "},
    {"P1110", 1, "Ja",                       "Yes"},
};

// Splits the kind column into the enum value, which is returned, and the number of choices or
// boxes, which goes out through count. For example "flags 4" gives Flags and 4, "number" gives
// Number and 0, and "display" gives Display and 2.
ParameterKind KindFromText(const std::string& kind, int& count) {
  // Set first, so that number, status and "not shown" can return without touching it and whatever
  // the caller had in the variable is gone.
  count = 0;
  // With start position 0, rfind can match at the very beginning only, so this is a test for a
  // prefix.
  if (kind.rfind("choice ", 0) == 0) {
    // The prefix with its blank is 7 characters long, so "choice 6" leaves "6". Without digits
    // after the blank, stoi throws and the test fails.
    count = std::stoi(kind.substr(7));
    return ParameterKind::Choice;
  }
  if (kind.rfind("flags ", 0) == 0) {
    // Here the prefix is 6 characters long: "flags 8" leaves "8".
    count = std::stoi(kind.substr(6));
    return ParameterKind::Flags;
  }
  // From here on the whole word must match, because these kinds carry no number.
  if (kind == "number") return ParameterKind::Number;
  if (kind == "status") return ParameterKind::Status;
  if (kind == "not shown") return ParameterKind::NotShown;
  count = 2;  // display and command entries are two-way choices
  if (kind == "display") return ParameterKind::Display;
  // A misspelt kind ends up here. It is reported as a failure, yet Command is still returned so
  // that the loop goes on to the remaining rows. An ASSERT would not compile here, as it needs a
  // function that returns void.
  EXPECT_EQ(kind, "command");
  return ParameterKind::Command;
}

// Googletest makes a new fixture object and runs SetUp for each test, so each test begins right
// after a complete off-line build. Tests may therefore change entries in cat freely, and those
// that check a second build call BuildCatalogue again themselves.
class CatalogueTable : public ParamsTest {
 protected:
  // The override hides the base version, so that one is called explicitly, before h.link is used
  // for the first time.
  void SetUp() override {
    ParamsTest::SetUp();
    params::BuildCatalogue(h.link, cat);  // off-line: texts and defaults only
  }
};

// Walks the entry table and compares each row with the entry at its index. Number, English name
// and value are compared as they are; the German name goes through Utf8 first, because the program
// keeps it in CP437.
TEST_F(CatalogueTable, EveryEntryHoldsItsNamesAndDefault) {
  // 71 indices less the empty index 9 make 70 rows. A row lost from the table would otherwise go
  // unnoticed, since the loop checks only the rows that exist.
  ASSERT_EQ(std::size(kExpected), 70u);
  for (const ExpectedEntry& x : kExpected) {
    // Adds the parameter number to each failure message inside the loop; the expressions alone
    // wouldn't tell which row failed.
    SCOPED_TRACE(x.number);
    const params::ParameterEntry& e = cat.ParameterCatalogue[x.index];
    EXPECT_EQ(e.Number, x.number);
    EXPECT_EQ(Utf8(e.NameDe), x.nameDe);
    EXPECT_EQ(e.NameEn, x.nameEn);
    EXPECT_EQ(e.Value, x.value);
    // The default can be had in two ways, from a freshly built entry and from DefaultValue, and
    // both must give the same text.
    EXPECT_EQ(params::DefaultValue(x.index), x.value);
  }
}

// Checks the choice texts in both directions: listed texts must stand in their slot, and the
// remaining slots must be empty. It therefore runs over the catalogue and its slots rather than
// over the expected rows.
TEST_F(CatalogueTable, ChoiceTextsStandInTheirSlotsAndAllOthersAreEmpty) {
  std::map<std::string, int> indexOf;
  // The choice rows name their parameter by number while the catalogue is addressed by index; this
  // map joins the two.
  for (const ExpectedEntry& x : kExpected) indexOf[x.number] = x.index;
  // Catalogue index, then slot, then expected row. The pointers lead into the constant table,
  // which lives as long as the program, so nothing is copied and nothing needs freeing.
  std::map<int, std::map<int, const ExpectedChoice*>> bySlot;
  // The loop variable has to be a reference: with a copy, the stored address would be that of a
  // temporary that is gone after each pass. Using at() makes an unknown number throw, where
  // operator[] would quietly file the text under index 0.
  for (const ExpectedChoice& c : kExpectedChoices) bySlot[indexOf.at(c.number)][c.slot] = &c;
  // Counts through index 9 as well, so the unused entry is checked for empty choice slots along
  // with the others.
  for (int index = 1; index <= params::kCatalogueSize; ++index) {
    const params::ParameterEntry& e = cat.ParameterCatalogue[index];
    // Eight slots for each language; P11 and P1021 are the entries that fill them all, slots 0 to
    // 7.
    for (int slot = 0; slot < 8; ++slot) {
      // For index 9 the number is empty, so a failure there shows up as just " slot " and the slot
      // number.
      SCOPED_TRACE(e.Number + " slot " + std::to_string(slot));
      // For an entry without choice rows, such as P41, operator[] adds an empty inner map. The
      // search then finds nothing and all eight slots are expected to be empty.
      auto it = bySlot[index].find(slot);
      if (it == bySlot[index].end()) {
        EXPECT_EQ(e.ChoicesDe[slot], "");
        EXPECT_EQ(e.ChoicesEn[slot], "");
      } else {
        EXPECT_EQ(Utf8(e.ChoicesDe[slot]), it->second->de);
        EXPECT_EQ(e.ChoicesEn[slot], it->second->en);
      }
    }
  }
}

// Looks at the stored bytes themselves. The table tests compare after conversion by Utf8, so an
// error made the same way in the text and in the conversion could cancel out there, but not here.
TEST_F(CatalogueTable, GermanTextsAreHeldInCp437) {
  // 0x84 is the a-umlaut in CP437. The hex escape ends by itself before the "h", which is no hex
  // digit.
  EXPECT_EQ(cat.ParameterCatalogue[params::kP100].NameDe, "Z\x84hler 1");
  // 0xE1 is the sharp s in CP437, and the blank after it ends the escape.
  EXPECT_EQ(cat.ParameterCatalogue[kP11].ChoicesDe[2], "Kurzschlu\xE1 Treiber/Motor");
  // 0x9A is the capital U-umlaut. The literal is split on purpose: "b" is a hex digit, so in one
  // piece the escape would read on as \x9Ab and no longer fit into a char.
  EXPECT_EQ(cat.ParameterCatalogue[kP11].ChoicesDe[1], "\x9A" "bertemperatur");
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1028].ChoicesDe[4], "text bei \"list p\"");
}

// Compares the three lookups by index with the table. P44, for example, must give Choice, 6 and
// true, while P1004 must give Command, 2 and false.
TEST_F(CatalogueTable, KindsCountsAndFileFlags) {
  for (const ExpectedEntry& x : kExpected) {
    SCOPED_TRACE(x.number);
    int count = 0;
    const ParameterKind kind = KindFromText(x.kind, count);
    EXPECT_EQ(params::KindOf(x.index), kind);
    // The count is checked for each kind, so number, status and "not shown" entries must report 0,
    // even where choice texts exist as with P11.
    EXPECT_EQ(params::KindCount(x.index), count);
    EXPECT_EQ(params::IsFileBorne(x.index), x.file);
  }
  // The unused index must be answered too, as not shown and not in the file, so that code looping
  // over the indices can ask without a special case.
  EXPECT_EQ(params::KindOf(params::kNoParameter), ParameterKind::NotShown);
  EXPECT_FALSE(params::IsFileBorne(params::kNoParameter));
}

TEST_F(CatalogueTable, IndexNineStaysEmpty) {
  // Plants a value first. Without it the entry could be empty merely because nothing had ever
  // written to it; with it the test proves that the build clears the entry.
  cat.ParameterCatalogue[params::kNoParameter].Value = "x";
  params::BuildCatalogue(h.link, cat);
  const params::ParameterEntry& e = cat.ParameterCatalogue[params::kNoParameter];
  EXPECT_EQ(e.Number, "");
  EXPECT_EQ(e.NameDe, "");
  EXPECT_EQ(e.Value, "");
  for (const std::string& s : e.ChoicesDe) EXPECT_EQ(s, "");
}

// Judges the build that SetUp has already done, which is why the body starts with the checks.
TEST_F(CatalogueTable, OffLineBuildSendsNothingAndKeepsDefaults) {
  // Has to be an exact comparison with the empty text: even the address command may not go out
  // while the link is off-line.
  EXPECT_EQ(vb.Sent(0), "");
  EXPECT_EQ(cat.ParameterCatalogue[params::kP0].Value, "0");
  EXPECT_EQ(cat.ParameterCatalogue[kP12].Value, "0");
  // A lower bound, so that further waiting during the build doesn't break the test.
  EXPECT_GE(vb.NowMs(), 500);  // the pause after the address command is taken all the same
}

// A build must replace what an earlier run left behind. One value and one name are spoilt, and
// both have to come back as in the tables.
TEST_F(CatalogueTable, BuildRewritesValuesChangedSinceTheLastRun) {
  cat.ParameterCatalogue[kP41].Value = "5";
  cat.ParameterCatalogue[kP41].NameDe = "changed";
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1000.0000");
  EXPECT_EQ(cat.ParameterCatalogue[kP41].NameDe, "Referenzfahr-Geschwindigkeit");
}

TEST_F(CatalogueTable, AFreshCatalogueHasEveryTextEmpty) {
  // A filled catalogue exists before the fresh one is made, so the test also shows that building
  // one leaves no texts behind for the next.
  params::BuildCatalogue(h.link, cat);
  const params::CatalogueState fresh;
  for (int index = 1; index <= params::kCatalogueSize; ++index) {
    EXPECT_EQ(fresh.ParameterCatalogue[index].Number, "");
    EXPECT_EQ(fresh.ParameterCatalogue[index].Value, "");
  }
  // A catalogue that was never built counts no values as unread, although its values are all
  // empty.
  EXPECT_EQ(params::ValuesNotRead(fresh), 0);
}

// The text has 19 characters; the last four are dropped without an error and "123456789012345"
// remains. An empty text is stored as such and does not bring back the default "1000.0000".
TEST_F(CatalogueTable, SetValueKeepsTheFirstFifteenCharacters) {
  params::SetValue(cat, kP41, "1234567890123456789");
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "123456789012345");
  params::SetValue(cat, kP41, "");
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "");
}

// The file-borne entries in file order, as the file table lists them by lines.
TEST_F(CatalogueTable, FileOrderHasTheSixtyFourLines) {
  // These 21 numbers have gaps and are typed out. P100 and P134 are absent because they are not
  // file-borne.
  std::vector<std::string> expected = {"P41", "P42", "P44", "P47", "P51", "P76", "P91", "P101",
                                       "P102", "P103", "P108", "P121", "P122", "P123", "P138",
                                       "P147", "P160", "P265", "P336", "P403", "P1003"};
  // Adds 33 consecutive numbers. The loop starts at 1005 because P1004, a command entry, isn't
  // kept in the file.
  for (int p = 1005; p <= 1037; ++p) expected.push_back("P" + std::to_string(p));
  for (const char* p : {"P1050", "P1101", "P1102", "P1103", "P1110", "P1201", "P1202", "P1203",
                        "P1204", "P1300"})
    expected.push_back(p);
  // 21 + 33 + 10 = 64. This checks the list typed here before it is used to judge the program.
  ASSERT_EQ(expected.size(), 64u);
  std::vector<std::string> actual;
  // Indices are turned into parameter numbers, so a failure prints names that can be looked up in
  // the file table instead of bare positions.
  for (int index : params::FileOrder()) actual.push_back(cat.ParameterCatalogue[index].Number);
  // Comparing whole vectors covers order, length and duplicates in one go: a missing, doubled or
  // swapped line fails.
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace params_test
