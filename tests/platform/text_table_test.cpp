// The table of screen texts: every English text fits the field its German counterpart has.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/texts.h"

namespace {

TEST(TextTable, EveryEnglishTextFitsItsField) {
  ASSERT_EQ(texts::TextRows().size(), static_cast<size_t>(texts::txt::kCount));
  for (const texts::TextRow& row : texts::TextRows()) {
    SCOPED_TRACE(std::string(row.name) + ": \"" + cp437::ToUtf8(row.en) + "\"");
    EXPECT_GE(row.width, 1);
    EXPECT_LE(row.width, 80);
    EXPECT_LE(static_cast<int>(row.en.size()), row.width);
    // An empty translation would leave a blank where the German screen has a text.
    EXPECT_EQ(row.en.empty(), row.de.empty());
    for (char c : row.en) EXPECT_GE(static_cast<uint8_t>(c), 0x20) << "a control byte";
  }
}

TEST(TextTable, TheLanguageChoosesTheColumn) {
  texts::SetLanguage(texts::Language::kEnglish);
  EXPECT_EQ(texts::Tx(texts::txt::kFileOpen), "Open file");
  texts::SetLanguage(texts::Language::kGerman);
  EXPECT_EQ(texts::Tx(texts::txt::kFileOpen), "Öffnen file"_cp);
}

}  // namespace
