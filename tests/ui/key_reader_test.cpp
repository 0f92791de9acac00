// ReadMenuKey: extended keys to control codes, queued second codes, plain keys passed through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui_test_fixture.h"

namespace ui_test {
namespace {

struct TranslationCase {
  const char* key;
  uint8_t scan;
  std::vector<uint8_t> want;
};

// The row as ctest lists it.
void PrintTo(const TranslationCase& c, std::ostream* os) {
  *os << c.key;
}

class KeyTranslationTest : public UiTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(KeyTranslationTest, Delivers) {
  const TranslationCase& c = GetParam();
  vb.ExtendedKey(c.scan);
  vb.Key('z');  // the next real key must come only after the translated codes
  std::vector<uint8_t> got;
  for (size_t i = 0; i < c.want.size(); ++i) got.push_back(ui::ReadMenuKey());
  EXPECT_EQ(got, c.want) << c.key;
  EXPECT_EQ(ui::ReadMenuKey(), 'z') << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyTranslationTest,
    ::testing::Values(
        TranslationCase{"Up", 0x48, {0x05}}, TranslationCase{"Down", 0x50, {0x18}},
        TranslationCase{"Left", 0x4B, {0x13}}, TranslationCase{"Right", 0x4D, {0x04}},
        TranslationCase{"PgUp", 0x49, {0x12}}, TranslationCase{"PgDn", 0x51, {0x03}},
        TranslationCase{"Ins", 0x52, {0x16}}, TranslationCase{"Del", 0x53, {0x07}},
        TranslationCase{"CtrlLeft", 0x73, {0x01}}, TranslationCase{"CtrlRight", 0x74, {0x06}},
        TranslationCase{"Home", 0x47, {0x11, 0x13}}, TranslationCase{"End", 0x4F, {0x11, 0x04}},
        TranslationCase{"CtrlPgUp", 0x84, {0x11, 0x12}}, TranslationCase{"CtrlPgDn", 0x76, {0x11, 0x03}},
        TranslationCase{"CtrlHome", 0x77, {0x11, 0x05}}, TranslationCase{"CtrlEnd", 0x75, {0x11, 0x18}},
        // Everything else: 00h, then the scan code as a character.
        TranslationCase{"F1", 0x3B, {0x00, 0x3B}}, TranslationCase{"F5", 0x3F, {0x00, 0x3F}},
        TranslationCase{"F10", 0x44, {0x00, 0x44}}, TranslationCase{"AltE", 0x12, {0x00, 0x12}},
        TranslationCase{"ShiftF1", 0x54, {0x00, 0x54}}),
    CaseName());

using KeyReaderTest = UiTest;

TEST_F(KeyReaderTest, PlainKeysPassThrough) {
  vb.Keys("a\r\x1b\x7f\x99");
  for (uint8_t want : {uint8_t('a'), uint8_t('\r'), uint8_t(0x1B), uint8_t(0x7F), uint8_t(0x99)})
    EXPECT_EQ(ui::ReadMenuKey(), want);
}

TEST_F(KeyReaderTest, LoneZeroIsDeliveredAsZero) {
  // A 00h with nothing behind it yet: the next key is not taken for its scan code.
  vb.Key(0x00);
  vb.KeyDelay(50);
  vb.Key(0x48);
  EXPECT_EQ(ui::ReadMenuKey(), 0x00);
  EXPECT_EQ(ui::ReadMenuKey(), 0x48);
}

TEST_F(KeyReaderTest, InitKeyReaderDropsAQueuedCode) {
  vb.ExtendedKey(0x47);
  vb.Key('q');
  EXPECT_EQ(ui::ReadMenuKey(), 0x11);
  ui::InitKeyReader();
  EXPECT_EQ(ui::ReadMenuKey(), 'q');
}

TEST_F(KeyReaderTest, QueuedCodeComesBeforeTheNextKey) {
  vb.ExtendedKey(0x4F);
  vb.ExtendedKey(0x47);
  EXPECT_EQ(ui::ReadMenuKey(), 0x11);
  EXPECT_EQ(ui::ReadMenuKey(), 0x04);
  EXPECT_EQ(ui::ReadMenuKey(), 0x11);
  EXPECT_EQ(ui::ReadMenuKey(), 0x13);
  EXPECT_EQ(vb.KeysLeft(), 0u);
}

}  // namespace
}  // namespace ui_test
