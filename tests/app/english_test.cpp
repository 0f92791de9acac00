// The shell in English: the same screens at the same places, the drive switched to English at
// start-up, and the help file in the screens' language with the German one to fall back on.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/help_viewer.h"
#include "app_scenario.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/cursor.h"
#include "ui/texts.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

// The language is the process's: whatever a test leaves set, the next one starts in German.
class EnglishStart : public AppScenario {
 protected:
  ~EnglishStart() override { ui::SetLanguage(ui::Language::kGerman); }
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
  EXPECT_EQ(app::Main(ui::Language::kEnglish), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  // A later run starts in German again.
  app::ResetModules();
  EXPECT_FALSE(ui::English());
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
    EXPECT_EQ(app::Main(run ? ui::Language::kEnglish : ui::Language::kGerman), 0);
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
  ~EnglishHelp() override { ui::SetLanguage(ui::Language::kGerman); }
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
  ui::SetLanguage(c.english ? ui::Language::kEnglish : ui::Language::kGerman);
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
  ui::SetLanguage(ui::Language::kEnglish);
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
  ui::SetLanguage(ui::Language::kEnglish);
  platform::Cells()[2 * (23 * 80 + 5)] = 'x';  // something on row 24 to be given back
  const std::string row24 = h.Row(24), row25 = h.Row(25);
  h.vb.At(1000, [&] {
    EXPECT_EQ(At(34, 11, 12), "no help file");
    EXPECT_EQ(At(34, 12, 12), "available   ");
    EXPECT_EQ(h.Row(24).rfind("Help file looked for: VEXAHELP.TXT, VEXAHILF.TXT  ", 0), 0u) << h.Dump();
    const std::string where = h.Row(25);
    EXPECT_EQ(where.rfind(" ., /", 0), 0u) << where;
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

}  // namespace
}  // namespace app_test
