// The shell in English: the same screens at the same places, the drive switched to English at
// start-up, and the help file in the screens' language with the German one to fall back on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/help_viewer.h"
#include "app_scenario.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/cursor.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

// The language is the process's: whatever a test leaves set, the next one starts in German.
class EnglishStart : public AppScenario {
 protected:
  ~EnglishStart() override { texts::SetLanguage(texts::Language::kGerman); }
};

TEST_F(EnglishStart, SplashQuestionAndBarInEnglishAndTheDriveSwitchedToEnglish) {
  h.line.AddDrive(1, 9600);
  Step([&] {
    EXPECT_TRUE(h.ScreenHas(" Drive Systems")) << h.Dump();
    EXPECT_FALSE(h.ScreenHas("Antriebstechnik"));
    h.vb.Keys(" ");
  });
  Step([&] {
    EXPECT_TRUE(h.ScreenHas("(3) or no drive connected")) << h.Dump();
    h.vb.Keys("1");
  });
  Step([&] {
    EXPECT_NE(h.vb.Sent(0).find("#1p265=1\r"), std::string::npos);
    EXPECT_EQ(h.vb.Sent(0).find("p265=0"), std::string::npos);
    EXPECT_TRUE(h.ScreenHas("Manual ")) << h.Dump();
    EXPECT_TRUE(h.ScreenHas("Drive 1")) << h.Dump();
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kEnglish, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  // A later run starts in German again.
  app::ResetModules();
  EXPECT_FALSE(texts::English());
}

// Every label of the bar stands where its German counterpart stands.
TEST_F(EnglishStart, BarLabelsKeepTheirColumns) {
  std::string rows[2];
  for (int run = 0; run < 2; ++run) {
    StartWith("3");
    Step([&, run] {
      rows[run] = h.Row(1);
      EndThroughFile();
    });
    drivelink::LinkState link;  // each run its own
    EXPECT_EQ(app::Main(run ? texts::Language::kEnglish : texts::Language::kGerman, link), 0);
  }
  ASSERT_EQ(rows[0].size(), rows[1].size());
  // Word starts are the same.
  for (size_t c = 1; c < rows[0].size(); ++c) {
    const bool de = rows[0][c] != ' ' && rows[0][c - 1] == ' ';
    const bool en = rows[1][c] != ' ' && rows[1][c - 1] == ' ';
    EXPECT_EQ(de, en) << "column " << c + 1 << "\nde: " << rows[0] << "\nen: " << rows[1];
  }
}

class EnglishHelp : public AppScenario {
 protected:
  EnglishHelp() {
    app::ResetModules();
    ui::InitWindowStack();
    ui::InitCursor();
  }
  ~EnglishHelp() override { texts::SetLanguage(texts::Language::kGerman); }
  std::string FirstShownLine() {
    std::string first;
    Step([&] {
      first = At(2, 3, 40);
      h.vb.Keys("\x1b");
    });
    app::ShowHelp();
    while (!first.empty() && first.back() == ' ') first.pop_back();
    return first;
  }
};

struct HelpCase {
  const char* name;
  bool english;
  bool germanFile, englishFile;
  const char* shown;  // the first line shown
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class HelpFileChoice : public EnglishHelp, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpFileChoice, TheScreensLanguageFirstThenGerman) {
  const HelpCase& c = GetParam();
  if (c.germanFile) h.dir.Write("VEXAHILF.TXT", "VEXA Hilfe - Test\r\nZeile\r\nEnde Hilfe\r\n");
  if (c.englishFile) h.dir.Write("VEXAHELP.TXT", "VEXA Help - Test\r\nLine\r\nEnd of Help\r\n");
  texts::SetLanguage(c.english ? texts::Language::kEnglish : texts::Language::kGerman);
  EXPECT_EQ(FirstShownLine(), c.shown) << h.Dump();
}

INSTANTIATE_TEST_SUITE_P(Files, HelpFileChoice,
                         ::testing::Values(HelpCase{"EnglishShowsEnglish", true, true, true, "VEXA Help - Test"},
                                           HelpCase{"EnglishFallsBackToGerman", true, true, false, "VEXA Hilfe - Test"},
                                           HelpCase{"GermanIgnoresEnglish", false, true, true, "VEXA Hilfe - Test"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The English file's closing line ends it: what follows is never shown.
TEST_F(EnglishHelp, EnglishClosingLineEndsTheText) {
  h.dir.Write("VEXAHELP.TXT", "VEXA Help - Test\r\nLine\r\nEnd of Help\r\nafter the end\r\n");
  texts::SetLanguage(texts::Language::kEnglish);
  Step([&] {
    EXPECT_EQ(At(2, 4, 4), "Line");
    EXPECT_EQ(At(2, 5, 11), std::string(11, ' ')) << h.Dump();
    h.vb.Keys("\x1b");
  });
  app::ShowHelp();
}

// No help file anywhere: the notice in the screens' language, and row 25 says which files were
// looked for where; the rows are given back afterwards.
TEST_F(EnglishHelp, MissingFileNoticeSaysWhereItLooked) {
  texts::SetLanguage(texts::Language::kEnglish);
  platform::Cells()[2 * (23 * 80 + 5)] = 'x';  // something on row 24 to be given back
  const std::string row24 = h.Row(24), row25 = h.Row(25);
  h.vb.At(1000, [&] {
    EXPECT_EQ(At(34, 11, 12), "no help file");
    EXPECT_EQ(At(34, 12, 12), "available   ");
    EXPECT_EQ(h.Row(24).rfind("Help file looked for: VEXAHELP.TXT, VEXAHILF.TXT  ", 0), 0u) << h.Dump();
    const std::string where = h.Row(25);
    EXPECT_EQ(where.rfind(" ., ", 0), 0u) << where;
#ifndef _WIN32
    EXPECT_NE(where.find("/share/vexa"), std::string::npos) << where;
    EXPECT_EQ(where.find("/../"), std::string::npos) << where;
#endif
    EXPECT_EQ(platform::ScreenAttr(1, 25), 0x74);
  });
  app::ShowHelp();
  EXPECT_EQ(h.vb.NowMs(), 4000);
  EXPECT_EQ(h.Row(24), row24);
  EXPECT_EQ(h.Row(25), row25);
}

// The English help text that ships beside the German one: the same sections, the same form
// (CP437, CR LF, one screen row per line), its own heading and closing marks.
std::vector<std::string> ShippedLines(const char* name) {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind('/')) + "/../../data/" + name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << name << ": a line without CR LF at byte " << start;
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ShippedEnglishHelp, HasTheGermanSectionsInItsOwnMarks) {
  const auto en = ShippedLines("VEXAHELP.TXT");
  const auto de = ShippedLines("VEXAHILF.TXT");
  ASSERT_FALSE(en.empty());
  EXPECT_LT(en.size(), 500u);
  EXPECT_EQ(en.front().rfind("VEXA Help - ", 0), 0u);
  EXPECT_EQ(en.back(), "End of Help");
  auto headings = [](const std::vector<std::string>& lines, const std::string& mark) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(mark, 0) == 0;
    return n;
  };
  EXPECT_EQ(headings(en, "VEXA Help - "), headings(de, "VEXA Hilfe - "));
  for (size_t i = 0; i < en.size(); ++i) {
    EXPECT_LE(en[i].size(), 77u) << "line " << i + 1;
    EXPECT_EQ(en[i].find_first_of("\r\n\t"), std::string::npos) << "line " << i + 1;
    if (i + 1 < en.size()) {
      EXPECT_NE(en[i].rfind("End of Help", 0), 0u) << "early end at " << i + 1;
    }
    for (char c : en[i]) EXPECT_LT(static_cast<uint8_t>(c), 0x80) << "line " << i + 1;
  }
  // What the screens say is what the help says they say.
  std::string all;
  for (const auto& l : en) all += l + "\n";
  texts::SetLanguage(texts::Language::kEnglish);
  for (texts::txt::Id id : {texts::txt::kFileOpenDrive, texts::txt::kLinkAutomatic, texts::txt::kOptionsMaxAddress,
                         texts::txt::kParamDrive, texts::txt::kParamFile})
    EXPECT_NE(all.find(std::string(texts::Tx(id))), std::string::npos) << texts::Tx(id);
  texts::SetLanguage(texts::Language::kGerman);
  for (const char* form : {"#goto", "#gosub", "#return", "#IF", "#d=", "#L", "VEXA.CFG", "VEXA.PAR",
                           "VEXAHELP.TXT", "F1", "Ctrl+F1", "Alt+S", "--lang"})
    EXPECT_NE(all.find(form), std::string::npos) << form;
}

}  // namespace
}  // namespace app_test
