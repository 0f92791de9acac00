// The help viewer: paging forward and back with the heading rules, the key set, the 80-character
// cut, the 500-line limit, the closing line, the missing file, and the shipped help text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/help_viewer.h"
#include "app_scenario.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/cursor.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

// Window 1,2 - 80,25: the text starts at column 2 of row 3; 22 rows, 21 lines to a page.
constexpr int kTextColumn = 2, kFirstRow = 3, kLastRow = 24;

std::string HelpFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// A heading, "Zeile 1" .. "Zeile n", optional extra heading at a given list position, closing.
std::vector<std::string> NumberedLines(int n, std::string heading = "VEXA Hilfe - Test") {
  std::vector<std::string> lines{std::move(heading)};
  for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i));
  lines.push_back("Ende Hilfe");
  return lines;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class HelpViewer : public AppScenario {
 protected:
  HelpViewer() {
    ui::InitWindowStack();
    ui::InitCursor();
  }
  // Text of a window row, without trailing blanks.
  std::string TextRow(int row) const { return Trimmed(At(kTextColumn, row, 78)); }
  void ExpectPage(const std::string& top, const std::string& bottom) {
    EXPECT_EQ(TextRow(kFirstRow), top) << h.Dump();
    EXPECT_EQ(TextRow(kFirstRow + 20), bottom) << h.Dump();
    EXPECT_EQ(TextRow(kLastRow), "") << h.Dump();
  }
  void Show() {
    app::ShowHelp();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
};

TEST_F(HelpViewer, PagesForwardAndLineByLine) {
  h.dir.Write("VEXAHILF.TXT", HelpFile(NumberedLines(60)));
  Step([&] {
    ExpectPage("VEXA Hilfe - Test", "Zeile 20");
    EXPECT_EQ(platform::ScreenAttr(kTextColumn, kFirstRow), 0x31);
    EXPECT_EQ(At(1, 2, 1), "┌"_cp);
    h.vb.ExtendedKey(kScanPgDn);
  });
  Step([&] {
    ExpectPage("Zeile 21", "Zeile 41");  // the window scrolled up as the lines came in
    h.vb.ExtendedKey(kScanDown);
  });
  Step([&] {
    ExpectPage("Zeile 22", "Zeile 42");
    h.vb.Keys("\x1b");
  });
  Show();
  EXPECT_EQ(h.Row(3), std::string(80, '\0'));  // the window's cells are given back
}

// At the first page wait: what one key does. Letters compare as the same codes as the keys.
struct PagingKey {
  const char* name;
  std::string codes;
  std::string top, bottom;
};
void PrintTo(const PagingKey& k, std::ostream* os) { *os << k.name; }

class HelpPagingKey : public HelpViewer, public ::testing::WithParamInterface<PagingKey> {};

TEST_P(HelpPagingKey, ActsOnTheFirstPage) {
  h.dir.Write("VEXAHILF.TXT", HelpFile(NumberedLines(60)));
  Step([&] { h.vb.Keys(GetParam().codes); });
  Step([&] {
    ExpectPage(GetParam().top, GetParam().bottom);
    h.vb.Keys("\x1b");
  });
  Show();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpPagingKey,
    ::testing::Values(
        PagingKey{"PgDn", std::string("\0\x51", 2), "Zeile 21", "Zeile 41"},
        PagingKey{"LetterQ", "Q", "Zeile 21", "Zeile 41"},
        PagingKey{"LetterP", "P", "Zeile 1", "Zeile 21"},
        // PgUp from the first page walks back over the heading and turns there.
        PagingKey{"PgUp", std::string("\0\x49", 2), "Zeile 1", "Zeile 21"},
        PagingKey{"LetterI", "I", "Zeile 1", "Zeile 21"},
        PagingKey{"Up", std::string("\0\x48", 2), "VEXA Hilfe - Test", "Zeile 20"},
        PagingKey{"LetterH", "H", "VEXA Hilfe - Test", "Zeile 20"},
        // Ignored keys: the wait goes on; the next key (Esc here) is read on the same page.
        PagingKey{"Enter", "\r", "VEXA Hilfe - Test", "Zeile 20"},
        PagingKey{"F1", std::string("\0\x3b", 2), "VEXA Hilfe - Test", "Zeile 20"},
        PagingKey{"LowerQ", "q", "VEXA Hilfe - Test", "Zeile 20"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HelpViewer, PgUpOverTheFirstHeadingStopsThere) {
  h.dir.Write("VEXAHILF.TXT", HelpFile(NumberedLines(60)));
  Step([&] { h.vb.ExtendedKey(kScanPgDn); });
  Step([&] { h.vb.ExtendedKey(kScanPgDn); });
  Step([&] {
    // The text ended on this page: "Zeile 60" is the last line shown, the closing line is not.
    EXPECT_FALSE(h.ScreenHas("Ende Hilfe"));
    EXPECT_TRUE(h.ScreenHas("Zeile 60"));
    h.vb.ExtendedKey(kScanPgUp);
  });
  Step([&] {
    // 43 lines back from the position after the end: the page from "Zeile 18".
    ExpectPage("Zeile 18", "Zeile 38");
    h.vb.ExtendedKey(kScanPgUp);
  });
  Step([&] {
    ExpectPage("Zeile 1", "Zeile 21");
    h.vb.ExtendedKey(kScanPgUp);
  });
  Step([&] {
    ExpectPage("Zeile 1", "Zeile 21");
    h.vb.Keys("\x1b");
  });
  Show();
}

// A heading in the middle of the text: paging back from the page after it turns at it.
struct HeadingCase {
  const char* name;
  std::string heading;
  uint8_t scan;
  std::string top;
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class HelpHeading : public HelpViewer, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HelpHeading, PagingBackTurnsAtTheHeading) {
  auto lines = NumberedLines(60);
  lines[29] = GetParam().heading;  // in place of "Zeile 29"
  h.dir.Write("VEXAHILF.TXT", HelpFile(lines));
  Step([&] { h.vb.ExtendedKey(kScanPgDn); });
  Step([&] { h.vb.ExtendedKey(GetParam().scan); });
  Step([&] {
    EXPECT_EQ(TextRow(kFirstRow), GetParam().top) << h.Dump();
    h.vb.Keys("\x1b");
  });
  Show();
}

INSTANTIATE_TEST_SUITE_P(
    Headings, HelpHeading,
    ::testing::Values(HeadingCase{"PgUpNamed", "VEXA Hilfe - Zwei", kScanPgUp, "Zeile 30"},
                      HeadingCase{"UpNamed", "VEXA Hilfe - Zwei", kScanUp, "VEXA Hilfe - Zwei"},
                      // A bare "VEXA Hilfe" line is passed over.
                      HeadingCase{"UpBare", "VEXA Hilfe", kScanUp, "Zeile 30"},
                      HeadingCase{"PgUpBare", "VEXA Hilfe", kScanPgUp, "Zeile 30"},
                      // Not a heading: the walk goes on to the first one.
                      HeadingCase{"NotAHeading", " VEXA Hilfe", kScanPgUp, "Zeile 1"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HelpViewer, BareFirstHeadingIsPassedOverByUp) {
  h.dir.Write("VEXAHILF.TXT", HelpFile(NumberedLines(30, "VEXA Hilfe")));
  Step([&] { h.vb.ExtendedKey(kScanUp); });
  Step([&] {
    ExpectPage("Zeile 1", "Zeile 21");
    h.vb.Keys("\x1b");
  });
  Show();
}

TEST_F(HelpViewer, EveryLineBeforeTheClosingLineIsShown) {
  h.dir.Write("VEXAHILF.TXT", HelpFile({"VEXA Hilfe - Kurz", "erste", "letzte", "Ende Hilfe", "danach"}));
  Step([&] {
    EXPECT_EQ(TextRow(3), "VEXA Hilfe - Kurz");
    EXPECT_EQ(TextRow(4), "erste");
    EXPECT_EQ(TextRow(5), "letzte");
    for (int row = 6; row <= kLastRow; ++row) EXPECT_EQ(TextRow(row), "") << h.Dump();
    h.vb.Keys("\x1b");
  });
  Show();
}

// The help file of the old system may have any case: "Vexahilf.txt" is the help file.
TEST_F(HelpViewer, FileNamedInOtherCaseIsShown) {
  h.dir.Write("Vexahilf.txt", HelpFile({"VEXA Hilfe - Kurz", "aus Vexahilf.txt", "Ende Hilfe"}));
  Step([&] {
    EXPECT_EQ(TextRow(4), "aus Vexahilf.txt") << h.Dump();
    h.vb.Keys("\x1b");
  });
  Show();
}

TEST_F(HelpViewer, ClosingLineAloneShowsNothing) {
  h.dir.Write("VEXAHILF.TXT", "Ende Hilfe - sonst nichts\r\n");
  Step([&] {
    for (int row = kFirstRow; row <= kLastRow; ++row) EXPECT_EQ(TextRow(row), "") << h.Dump();
    h.vb.Keys("\x1b");
  });
  Show();
}

TEST_F(HelpViewer, LongLinesAreCutAtEightyCharacters) {
  const std::string longLine = std::string(80, 'a') + "ZZZZ";
  h.dir.Write("VEXAHILF.TXT", HelpFile({"VEXA Hilfe", longLine, "kurz", "Ende Hilfe"}));
  Step([&] {
    // 80 characters in 78 columns: the rest wraps onto the next row; nothing past 80 is shown.
    EXPECT_EQ(TextRow(4), std::string(78, 'a'));
    EXPECT_EQ(TextRow(5), "aa");
    EXPECT_EQ(TextRow(6), "kurz");
    EXPECT_FALSE(h.ScreenHas("Z")) << h.Dump();
    h.vb.Keys("\x1b");
  });
  Show();
}

TEST_F(HelpViewer, LineEndsOfEveryKindAndTheDosEndMark) {
  h.dir.Write("VEXAHILF.TXT", "VEXA Hilfe\nLF allein\rCR allein\r\nCR LF\r\nvor\x1a" "danach\r\n");
  Step([&] {
    EXPECT_EQ(TextRow(3), "VEXA Hilfe");
    EXPECT_EQ(TextRow(4), "LF allein");
    EXPECT_EQ(TextRow(5), "CR allein");
    EXPECT_EQ(TextRow(6), "CR LF");
    EXPECT_EQ(TextRow(7), "vor");
    EXPECT_FALSE(h.ScreenHas("danach"));
    h.vb.Keys("\x1b");
  });
  Show();
}

TEST_F(HelpViewer, WithoutClosingLineFiveHundredLinesAreRead) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 600; ++i) lines.push_back("L" + std::to_string(i));
  std::string file;
  for (const auto& l : lines) file += l + "\r\n";
  h.dir.Write("VEXAHILF.TXT", file);
  bool sawLast = false;
  for (int page = 0; page < 30; ++page) {
    Step([&] {
      sawLast = sawLast || h.ScreenHas("L500 ");
      EXPECT_FALSE(h.ScreenHas("L501")) << h.Dump();
      h.vb.ExtendedKey(kScanPgDn);
    });
  }
  Step([&] { h.vb.Keys("\x1b"); });
  Show();
  EXPECT_TRUE(sawLast);
}

TEST_F(HelpViewer, MissingFileShowsANoticeForFourSeconds) {
  h.vb.At(1000, [&] {
    ASSERT_EQ(ui::TopLevel(), 1);
    EXPECT_EQ(ui::WindowAt(1)->X1, 33);
    EXPECT_EQ(ui::WindowAt(1)->Y1, 10);
    // "keine Hilfe" and " verfügbar" in 12 columns: the window wraps the second part.
    EXPECT_EQ(At(34, 11, 12), "keine Hilfe ");
    EXPECT_EQ(At(34, 12, 12), "verfügbar   "_cp);
    EXPECT_EQ(platform::ScreenAttr(34, 11), 0x74);
  });
  app::ShowHelp();  // no key is read: the script is empty
  EXPECT_EQ(h.vb.NowMs(), 4000);
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_FALSE(h.ScreenHas("keine Hilfe"));
}

// The help text that ships with the tool.
std::string ShippedHelpText() {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind('/')) + "/../../data/VEXAHILF.TXT";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShippedHelpText, IsCp437WithCrLfHeadingsAndClosingLine) {
  const std::string text = ShippedHelpText();
  ASSERT_FALSE(text.empty());
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line without CR LF at byte " << start;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_LT(lines.size(), 500u);
  EXPECT_EQ(lines.front().substr(0, 10), "VEXA Hilfe");
  EXPECT_EQ(lines.back(), "Ende Hilfe");
  int headings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    // At most 77 characters: the window's 78 columns take each line on one row.
    EXPECT_LE(l.size(), 77u) << "line " << i + 1;
    EXPECT_EQ(l.find_first_of("\r\n\t"), std::string::npos) << "line " << i + 1;
    if (l.rfind("VEXA Hilfe", 0) == 0) ++headings;
    if (i + 1 < lines.size()) {
      EXPECT_NE(l.rfind("Ende Hilfe", 0), 0u) << "early end at " << i + 1;
    }
  }
  EXPECT_GE(headings, 7);
  // German letters as CP437 bytes, not UTF-8.
  EXPECT_NE(text.find("\x9a" "bersicht"), std::string::npos);
  EXPECT_NE(text.find("Men\x81"), std::string::npos);
  EXPECT_EQ(text.find('\xC3'), std::string::npos);
  for (const char* topic : {"Antrieb finden", "Hauptmen\x81", "Parametereditor", "Handbetrieb",
                            "Programmeditor", "Programmbefehle", "Dateien"})
    EXPECT_NE(text.find(std::string("VEXA Hilfe - ") + topic), std::string::npos) << topic;
  for (const char* form : {"#goto", "#gosub", "#return", "#IF", "#d=", "#L", "VEXA.CFG", "VEXA.PAR",
                           "VEXAHILF.TXT", "F1", "Strg+F1", "Alt+S"})
    EXPECT_NE(text.find(form), std::string::npos) << form;
}

TEST_F(HelpViewer, ShippedFileIsShownWhole) {
  const std::string text = ShippedHelpText();
  h.dir.Write("VEXAHILF.TXT", text);
  std::set<std::string> shown;
  auto collect = [&] {
    for (int row = kFirstRow; row <= kLastRow; ++row) shown.insert(TextRow(row));
  };
  for (int page = 0; page < 20; ++page) {
    Step([&] {
      collect();
      h.vb.ExtendedKey(kScanPgDn);
    });
  }
  Step([&] {
    collect();
    h.vb.Keys("\x1b");
  });
  Show();
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Ende Hilfe") {
      EXPECT_EQ(shown.count(line), 0u);
      break;
    }
    EXPECT_EQ(shown.count(Trimmed(line)), 1u) << "line " << n << ": " << cp437::ToUtf8(line);
  }
}

}  // namespace
}  // namespace app_test
