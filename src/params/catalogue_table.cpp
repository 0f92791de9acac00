// The catalogue's fixed data: one row per drive parameter, one row per choice or bit text.
#include "params/catalogue_table.h"

#include "platform/cp437.h"

namespace params {
namespace {
// Number rows have Count 0 because no slots belong to them: the editor draws the raw value and
// takes a typed number. Online it sends that text and then shows the drive's own answer; offline
// it stores the typed text.
constexpr auto kNumber = ParameterKind::Number;
// Count is the number of slots the pick list offers, so it must match the kChoices rows of that
// index, numbered from 0 without gaps. The value is mostly the slot number, but ValueForSlot
// recodes some: slot 3 of P44 is written as 64, and SlotForValue turns 64 back into slot 3.
constexpr auto kChoice = ParameterKind::Choice;
// Count is the number of check boxes and may not exceed 8, the size of the tick array in
// RunFlagsAction. The value is the sum of the ticked bits, slot k weighing 2 to the power k: slots
// 0 and 2 give 1 + 4 = 5.
constexpr auto kFlags = ParameterKind::Flags;
// Status rows keep Count 0 although kChoices holds texts for them, since nothing is picked from a
// list: drawing goes through ShowStatusText, and Space offers a reset that sends 0 to the drive
// even when the editor is offline.
constexpr auto kStatus = ParameterKind::Status;
// Drawn like a choice, with the slot text over the value, but RunAction does nothing for it, so
// Space cannot change it. A P336 value of 1 shows as "Ja".
constexpr auto kDisplay = ParameterKind::Display;
// Shares the pick list of a choice, but a page redraw shows the raw value and no slot text. Slot 0
// of P1004 is written as 2 and slot 1 as 3; a value sent online is not stored, because it stands
// for an action and not for a setting.
constexpr auto kCommand = ParameterKind::Command;
// Marks the indices outside the editor's pages: 1, before the first page, and 65 to 71, after the
// last page's 64. Within 2..64 such a row would be drawn, but Space on it would do nothing.
constexpr auto kNotShown = ParameterKind::NotShown;
constexpr bool yes = true;
// Set for P0, P11, P12, P100, P134 and P1004. P134 switches the drive on or off and P1004 saves or
// replaces its parameters, so a yes there would put those actions among the values a file sends.
constexpr bool no = false;

// Count: n of "choice n" / "flags n"; display and command entries are two-way choices.
// File: written to and read from the parameter file, sent to the drive from a file.
constexpr EntryRow kEntries[] = {
    // Index, Number, NameDe, NameEn, default Value, kind, count, file
    {1,  "P0",    "EEPROM-Modus"_cp,                             "EEPROM-mode",                              "0",         kNotShown, 0, no},
    {2,  "P11",   "Fehler - Klasse-1"_cp,                        "Error - class-1",                          "0",         kStatus,   0, no},
    {3,  "P12",   "Warnungen Klasse-2"_cp,                       "Warning class-2",                          "0",         kStatus,   0, no},
    {4,  "P41",   "Referenzfahr-Geschwindigkeit"_cp,             "Homing velocity",                          "1000.0000", kNumber,   0, yes},
    {5,  "P42",   "Referenzfahr-Beschleunigung"_cp,              "Homing acceleration",                      "1000.000",  kNumber,   0, yes},
    {6,  "P44",   "Wichtungsart fuer Geschwindigkeitsdaten"_cp,  "Scaling velocity dates",                   "0",         kChoice,   6, yes},
    {7,  "P47",   "Positions-Sollwert W"_cp,                     "Position command value W",                 "0.0000",    kNumber,   0, yes},
    {8,  "P51",   "Positions-Istwert"_cp,                        "Position value",                           "0.0000",    kNumber,   0, yes},
    {10, "P76",   "Wichtungsart fuer Positionsdaten"_cp,         "Scaling position dates",                   "2",         kChoice,   6, yes},
    {11, "P91",   "Geschwindigkeit V"_cp,                        "Velocity V",                               "1000.0000", kNumber,   0, yes},
    {12, "P100",  "Zähler 1"_cp,                                 "Counter 1",                                "0",         kNumber,   0, no},
    {13, "P101",  "Zähler 2"_cp,                                 "Counter 2",                                "0",         kNumber,   0, yes},
    {14, "P102",  "Zähler 3"_cp,                                 "Counter 3",                                "0",         kNumber,   0, yes},
    {15, "P103",  "Modulo Wert für Lagesollwert"_cp,             "Modulo value for position command values", "0",         kNumber,   0, yes},
    {16, "P108",  "Feedrate Override"_cp,                        "Feedrate Override",                        "100.0",     kNumber,   0, yes},
    {17, "P121",  "Lastgetriebe-Eingangsumdrehungen"_cp,         "Load gear-input revolutions",              "1",         kNumber,   0, yes},
    {18, "P122",  "Lastgetriebe-Ausgangsumdrehungen"_cp,         "Load gear-output revolutions",             "1",         kNumber,   0, yes},
    {19, "P123",  "Vorschubkonstante"_cp,                        "Feeding constant",                         "1",         kNumber,   0, yes},
    {20, "P134",  "Master-Steuerwort"_cp,                        "Master-control word",                      "0",         kChoice,   2, no},
    {21, "P138",  "Beschleunigung A"_cp,                         "Acceleration A",                           "1000.000",  kNumber,   0, yes},
    {22, "P147",  "Referenzfahr-Parameter"_cp,                   "Homing-parameters",                        "1",         kFlags,    4, yes},
    {23, "P160",  "Wichtungsart fuer Beschleunigungsdaten"_cp,   "Scaling acceleration dates",               "2",         kChoice,   6, yes},
    {24, "P265",  "Sprachauswahl"_cp,                            "selection language",                       "0",         kChoice,   2, yes},
    {25, "P336",  "In-Position"_cp,                              "In-Position",                              "1",         kDisplay,  2, yes},
    {26, "P403",  "Status Lageistwerte"_cp,                      "Status position value",                    "0",         kNumber,   0, yes},
    {27, "P1003", "Referenzfahr-Gechw.langsam"_cp,               "Homing velocity slow",                     "0",         kNumber,   0, yes},
    {28, "P1004", "EEPROM init_default"_cp,                      "EEPROM init_default",                      "0",         kCommand,  2, no},
    {29, "P1005", "Beschleunigung Abschnitt 1 (%)"_cp,           "acceleration section 1 (%)",               "0",         kNumber,   0, yes},
    {30, "P1006", "Beschleunigung Abschnitt 2 (%)"_cp,           "acceleration section 2 (%)",               "0",         kNumber,   0, yes},
    {31, "P1007", "Geschwindigkeits Grenze Abschnitt 1 (%)"_cp,  "velocity limit section 1 (%)",             "0",         kNumber,   0, yes},
    {32, "P1008", "Geschwindigkeits Grenze Abschnitt 2 (%)"_cp,  "velocity limit section 2 (%)",             "0",         kNumber,   0, yes},
    {33, "P1009", "Kommutierungstabelle"_cp,                     "Commutating table",                        "0",         kChoice,   4, yes},
    {34, "P1010", "Motor Strom (mA)"_cp,                         "Motor Current (mA)",                       "0",         kNumber,   0, yes},
    {35, "P1011", "Stromparameter"_cp,                           "Current parameters",                       "0",         kFlags,    3, yes},
    {36, "P1012", "Beschleunigung fuer Stromanhebung"_cp,        "Acceleration limit for boost",             "0",         kNumber,   0, yes},
    {37, "P1013", "Treiberstatus und Endschalter"_cp,            "Driver status and limit switches",         "0",         kNumber,   0, yes},
    {38, "P1014", "Positioniermodus"_cp,                         "Positioning mode",                         "0",         kChoice,   3, yes},
    {39, "P1015", "Beschleunigungsphase=1"_cp,                   "Accelerating phase=1",                     "0",         kNumber,   0, yes},
    {40, "P1016", "Konstantphase=1"_cp,                          "Constant phase=1",                         "0",         kNumber,   0, yes},
    {41, "P1017", "Handshake Modus"_cp,                          "Handshake mode",                           "0",         kChoice,   3, yes},
    {42, "P1018", "Handfahr Beschleunigung"_cp,                  "Manual acceleration",                      "500",       kNumber,   0, yes},
    {43, "P1019", "Handfahr Geschwindigkeit langsam"_cp,         "Manual velocity slow",                     "100",       kNumber,   0, yes},
    {44, "P1020", "Handfahr Geschwindigkeit schnell"_cp,         "Manual velocity fast",                     "500",       kNumber,   0, yes},
    {45, "P1021", "Digitale Eingänge Freigabe"_cp,               "Digital Inputs Disable",                   "0",         kFlags,    8, yes},
    {46, "P1022", "Freigegebene Eingänge f. Parallelbetrieb"_cp, "Enabled Inputs f. parallel mode",          "0",         kFlags,    6, yes},
    {47, "P1023", "Start-Freigabe"_cp,                           "Start-Enable ",                            "0",         kChoice,   2, yes},
    {48, "P1024", "Vergleichsposition 1"_cp,                     "Compare position 1",                       "0",         kNumber,   0, yes},
    {49, "P1025", "Vergleichs Ausgang 1"_cp,                     "Compare output 1",                         "0",         kNumber,   0, yes},
    {50, "P1026", "Vergleichsposition 2"_cp,                     "Compare position 2",                       "0",         kNumber,   0, yes},
    {51, "P1027", "Vergleichs Ausgang 2"_cp,                     "Compare output 2",                         "0",         kNumber,   0, yes},
    {52, "P1028", "List Option"_cp,                              "List option     ",                         "0",         kFlags,    5, yes},
    {53, "P1029", "Schrittueberw. Zustandskl. Zuweis."_cp,       "step angle control err. class assignment", "0",         kChoice,   3, yes},
    {54, "P1030", "Beschleunigung im Fehlerfall"_cp,             "Acceleration in error case",               "2000",      kNumber,   0, yes},
    {55, "P1031", "Handfahrkommando"_cp,                         "manual drive comands",                     "0",         kNumber,   0, yes},
    {56, "P1032", "Beschleunigung Rampenform"_cp,                "Acceleration ramp characteristics",        "0",         kChoice,   2, yes},
    {57, "P1033", "Progr.fortsetz. nach einf. Stop-Start"_cp,    "Continue mode after single Stop-Start",    "0",         kChoice,   2, yes},
    {58, "P1034", "Strombereich"_cp,                             "Adjustable current range",                 "6",         kNumber,   0, yes},
    {59, "P1035", "Handfahren mit Timeout"_cp,                   "Manual drive with timeout",                "0",         kChoice,   2, yes},
    {60, "P1036", "Bremse Ausgang"_cp,                           "break output",                             "0",         kNumber,   0, yes},
    {61, "P1037", "Getriebe/Spindel Ausgleich"_cp,               "Backlash",                                 "0.000",     kNumber,   0, yes},
    {62, "P1050", "Eigene Antriebsadresse"_cp,                   "Drive address",                            "0",         kNumber,   0, yes},
    {63, "P1101", "Merker 1"_cp,                                 "Marker 1",                                 "0",         kNumber,   0, yes},
    {64, "P1102", "Merker 2"_cp,                                 "Marker 2",                                 "0",         kNumber,   0, yes},
    {65, "P1103", "Merker 3"_cp,                                 "Marker 3",                                 "0",         kNotShown, 0, yes},
    {66, "P1110", "Warten, bis fertig positioniert ist"_cp,      "Wait, until positioning ready",            "0",         kNotShown, 0, yes},
    {67, "P1201", "Ausgang 1"_cp,                                "Output 1",                                 "0",         kNotShown, 0, yes},
    {68, "P1202", "Ausgang 2"_cp,                                "Output 2",                                 "0",         kNotShown, 0, yes},
    {69, "P1203", "Ausgang 3"_cp,                                "Output 3",                                 "0",         kNotShown, 0, yes},
    {70, "P1204", "Ausgang 4"_cp,                                "Output 4",                                 "0",         kNotShown, 0, yes},
    {71, "P1300", "Digitale Eingänge"_cp,                        "Digital Inputs",                           "0",         kNotShown, 0, yes},
};

// Choice and bit texts by index and slot; every slot not listed stays empty.
constexpr ChoiceRow kChoices[] = {
    // Index, slot, ChoicesDe, ChoicesEn
    {1,  0, "EEPROM-Null           "_cp,   "EEPROM-ZERO     "},
    {1,  1, "EEPROM-Ausfuehren"_cp,        "EEPROM-execute"},
    {1,  2, "EEPROM-Schreiben"_cp,         "EEPROM-write"},
    {2,  0, "o.k.                    "_cp, "o.k.                    "},
    {2,  1, "Übertemperatur"_cp,           "Overtemperature"},
    {2,  2, "Kurzschluß Treiber/Motor"_cp, "Shortcircuit driver/motor"},
    {2,  3, "Unterspannung"_cp,            "Undervoltage"},
    {2,  4, "Position"_cp,                 "Position"},
    {2,  5, "Kommunikationsfehler"_cp,     "Error communication"},
    {2,  6, "Endschalter offen"_cp,        "Limitswitch open"},
    {2,  7, "Schrittüberwachung"_cp,       "step angle control"},
    {3,  0, "o.k.                  "_cp,   "o.k.                   "},
    {3,  1, "Überlast"_cp,                 "Overload"},
    {3,  2, "Übertemperatur"_cp,           "Overtemperature"},
    {3,  3, "Unterspannung"_cp,            "Undervoltage"},
    {3,  4, "interner Lagegrenzwert"_cp,   "internal position limit"},
    {3,  5, "Fehler beim Schreiben"_cp,    "Error received datas"},
    {3,  6, "Schrittüberwachung"_cp,       "Step angle control"},
    {6,  0, "inkr.  U/min   - Motor"_cp,   "incr.  rev/min - motor"},
    {6,  1, "linear mm/min  - Motor"_cp,   "linear mm/min  - motor"},
    {6,  2, "rot.   U/min   - Motor"_cp,   "rot.   rev/min - motor"},
    {6,  3, "inkr.  U/min   - Last"_cp,    "incr.  rev/min - load"},
    {6,  4, "rot.   U/min   - Last"_cp,    "rot.   rev/min - load"},
    {6,  5, "linear inch    - Motor"_cp,   "linear inch    - motor"},
    {10, 0, "inkr.       - Motor"_cp,      "incr.       - motor"},
    {10, 1, "linear mm   - Motor"_cp,      "linear mm   - motor"},
    {10, 2, "rot.   Grad - Motor"_cp,      "rot.   deg  - motor"},
    {10, 3, "inkr.       - Last"_cp,       "incr.       - load"},
    {10, 4, "rot.   Grad - Last"_cp,       "rot.   deg  - load"},
    {10, 5, "linear inch - Motor"_cp,      "linear inch - motor"},
    {20, 0, "Antrieb_AUS"_cp,              "Drive_OFF"},
    {20, 1, "Antrieb_EIN"_cp,              "Drive_ON"},
    {22, 0, "Parameter 1"_cp,              "Parameter 1"},
    {22, 1, "Parameter 2"_cp,              "Parameter 2"},
    {22, 2, "Parameter 3"_cp,              "Parameter 3"},
    {22, 3, "Parameter 4"_cp,              "Parameter 4"},
    {23, 0, "inkr.  incr/s2 - Motor"_cp,   "incr.  incr/s2 - motor"},
    {23, 1, "linear mm/s2   - Motor"_cp,   "linear mm/s2   - motor"},
    {23, 2, "rot.   rad/s2  - Motor"_cp,   "rot.   rad/s2  - motor"},
    {23, 3, "inkr.  incr/s2 - Last"_cp,    "incr.  incr/s2 - load"},
    {23, 4, "rot.   rad/s2  - Last"_cp,    "rot.   rad/s2  - load"},
    {23, 5, "linear inch/s2 - Motor"_cp,   "linear inch/s2 - motor"},
    {24, 0, "Deutsch "_cp,                 "German "},
    {24, 1, "Englisch"_cp,                 "English"},
    {25, 0, "Nein"_cp,                     "No "},
    {25, 1, "Ja"_cp,                       "Yes"},
    {28, 0, "Parameter speichern"_cp,      "Save parameters    "},
    {28, 1, "Standard Parameter"_cp,       "standard parameters"},
    {33, 0, "Sinus-Kurve"_cp,              "Sinus-curve"},
    {33, 1, "Kurve QK40"_cp,               "Curve QK40"},
    {33, 2, "Kurve QK400"_cp,              "Curve QK400"},
    {33, 3, "Kurve 3"_cp,                  "Curve 3"},
    {35, 0, "Stromabsenkung aktiv"_cp,     "Current reduction active"},
    {35, 1, "Boost Beschleunigung"_cp,     "Boost acceleration"},
    {35, 2, "Boost Stillstand"_cp,         "Boost standstill"},
    {38, 0, "Pos.mode_Relativ        "_cp, "Pos.mode_Relative     "},
    {38, 1, "Pos.mode_Relativ_Löschen"_cp, "Pos.mode_Relativ_Erase"},
    {38, 2, "Pos.mode_Absolut        "_cp, "Pos.mode_Absolute     "},
    {41, 0, "Handshake_V24    "_cp,        "Handshake_V24    "},
    {41, 1, "Handshake_V24_Off"_cp,        "Handshake_V24_Off"},
    {41, 2, "Handshake_RS485"_cp,          "Handshake_RS485"},
    {45, 0, "I1  Hand langsam neg"_cp,     "I1  manual slow neg"},
    {45, 1, "I2  Hand langsam pos"_cp,     "I2  manual slow pos"},
    {45, 2, "I3  Hand schnell neg"_cp,     "I3  manual fast neg"},
    {45, 3, "I4  Hand schnell pos"_cp,     "I4  manual fast pos"},
    {45, 4, "I5  Start Ref.fahren"_cp,     "I5  Start homing"},
    {45, 5, "I6  Aus/Ein Motor"_cp,        "I6  ON/OFF motor"},
    {45, 6, "I7  Stop"_cp,                 "I7  Stop"},
    {45, 7, "I8  Start Programm"_cp,       "I8  Start program"},
    {46, 0, "Eingang 1"_cp,                "Input 1"},
    {46, 1, "Eingang 2"_cp,                "Input 2"},
    {46, 2, "Eingang 3"_cp,                "Input 3"},
    {46, 3, "Eingang 4"_cp,                "Input 4"},
    {46, 4, "Eingang 5"_cp,                "Input 5"},
    {46, 5, "Eingang 6"_cp,                "Input 6"},
    {47, 0, "Flanke  "_cp,                 "Signal edge  "},
    {47, 1, "Statisch"_cp,                 "Static signal"},
    {52, 0, "Zeilennummer     "_cp,        "Line numbers     "},
    {52, 1, "Einheiten"_cp,                "Units"},
    {52, 2, "Einrücken"_cp,                "Tab"},
    {52, 3, "Return ausgeben"_cp,          "Carriage return"},
    {52, 4, "text bei \"list p\""_cp,      "text at \"list p\""},
    {53, 0, "ohne Schrittüberwachung"_cp,  "no control of step angle"},
    {53, 1, "Fehler Klasse 1"_cp,          "Error class 1"},
    {53, 2, "Warnung Klasse 2"_cp,         "Warning class 2"},
    {56, 0, "exponentiell"_cp,             "exponential"},
    {56, 1, "sinuid"_cp,                   "sinus"},
    {57, 0, "Neustart  "_cp,               "New start"},
    {57, 1, "Fortsetzen"_cp,               "Continue"},
    {59, 0, "Nein"_cp,                     "No "},
    {59, 1, "Ja"_cp,                       "Yes"},
    {66, 0, "Nein"_cp,                     "No "},
    {66, 1, "Ja"_cp,                       "Yes"},
};

// The named indices against the table: each must stand on its parameter's row.
constexpr bool Holds(int index, std::string_view number) {
  // The first row with the index decides, so a duplicate further down is not compared. Holds(16,
  // "P108") passes the rows up to index 15, then compares the number text of row 16.
  for (const EntryRow& row : kEntries)
    if (row.Index == index) return row.Number == number;
  // An index without a row fails too, so a constant left behind after its row is removed stops the
  // build.
  return false;
}
constexpr bool Unused(int index) {
  // Searches by the Index field and not by position, because positions fall behind after the gap:
  // index 8 stands at position 7, but index 10 at position 8.
  for (const EntryRow& row : kEntries)
    if (row.Index == index) return false;
  return true;
}
// These checks run while compiling, so renumbering a row without its constant stops the build
// instead of making the code address another parameter. kP11 and kP12 are 2 and 3, the first two
// rows of the editor's first page.
static_assert(Holds(kP0, "P0") && Holds(kP11, "P11") && Holds(kP12, "P12"));
// IsScaling tests kP44, and that test is what turns slot 4 into the code 66. With the constant on
// another row, P44 would be sent a plain 4.
static_assert(Holds(kP41, "P41") && Holds(kP42, "P42") && Holds(kP44, "P44"));
// Unused replaces Holds here because 9 has no number to compare. A row added at 9 would fail this
// line; the editor relies on the gap, as DrawEditorPage skips 9 and IndexAt jumps from 8 to 10.
static_assert(Holds(kP47, "P47") && Holds(kP51, "P51") && Unused(kNoParameter));
// P76 is a scaling entry with the same codes as P44: its value 17 selects slot 5, the inch text.
static_assert(Holds(kP76, "P76") && Holds(kP91, "P91") && Holds(kP100, "P100"));
// ValueForSlot looks for kP134 to write 7 in place of slot 1. The constants jump from 12 to 16 and
// then to 20; the rows between have no constant, so their numbers are not checked here.
static_assert(Holds(kP108, "P108") && Holds(kP134, "P134") && Holds(kP138, "P138"));
// kP147 is 22, the last index of the editor's first page, and kP160 is 23, the first of the
// second. A change of numbering around here also has to be made in kPages.
static_assert(Holds(kP147, "P147") && Holds(kP160, "P160") && Holds(kP265, "P265"));
// Two special cases hang on these. kP1004 selects the codes 2 and 3 and the extra question before
// standard values are set; on another row that question would not be asked. kP1017 makes slot 2
// write 1, the same as slot 1.
static_assert(Holds(kP336, "P336") && Holds(kP1004, "P1004") && Holds(kP1017, "P1017"));
static_assert(Holds(kP1018, "P1018") && Holds(kP1019, "P1019") && Holds(kP1020, "P1020"));
// All three are flag rows, with 8, 6 and 5 boxes, so their values are bit sums: P1022 with inputs
// 1 and 6 ticked is 1 + 32 = 33.
static_assert(Holds(kP1021, "P1021") && Holds(kP1022, "P1022") && Holds(kP1028, "P1028"));
// The outputs must keep consecutive indices in this order, since OutputIndex counts up from
// kP1201: output 2 is 67 + 2 - 1 = 68, which is kP1202.
static_assert(Holds(kP1201, "P1201") && Holds(kP1202, "P1202") && Holds(kP1203, "P1203"));
// kP1300 is 71, the highest index in the table. A parameter added behind it needs a larger
// kCatalogueSize as well, or the row count check fails.
static_assert(Holds(kP1204, "P1204") && Holds(kP1300, "P1300"));
// Tests the formula at both ends: 67 + 1 - 1 = 67 and 67 + 4 - 1 = 70. It rises by one per output,
// so the two between are covered as well. The argument must stay within 1..4, as 5 would give 71,
// the row of P1300.
static_assert(OutputIndex(1) == kP1201 && OutputIndex(4) == kP1204);
// Indices 1 to 8 and 10 to 71 make 8 + 62 = 70 rows. Adding or dropping a row breaks the equation
// even if no constant names it. The check counts rows and does not look at their order, so a new
// row has to be placed at its index by hand.
static_assert(std::size(kEntries) == kCatalogueSize - 1, "indices 1..71 less the unused one");

}  // namespace

// The span refers to the constexpr array, which lives as long as the program, so callers may keep
// it and no row is copied. Its subscript is a position, not a catalogue index, so a reader has to
// take the index from each row.
std::span<const EntryRow> EntryRows() { return kEntries; }
// The table is sparse, so readers go by Index and Slot; slots stay within 0..7, the range
// SlotForValue accepts. Trailing blanks in slot 0 matter: RunChoiceAction sizes its pick list by
// the German slot 0 text, which is why "Neustart  " is padded to the ten characters of
// "Fortsetzen".
std::span<const ChoiceRow> ChoiceRows() { return kChoices; }

}  // namespace params
