// The screens' texts: one table, a row per text with the width of the field it is shown in and
// a column per language. German is the default; English is chosen at start-up (--lang en).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace texts {

enum class Language : uint8_t { kGerman, kEnglish };

namespace txt {
enum Id : uint16_t {
#define VEXA_TEXT(id, width, de, en) id,
#include "platform/text_table.h"
#undef VEXA_TEXT
  kCount
};
}  // namespace txt

// The language every text is shown in; German until set.
void SetLanguage(Language language);
Language CurrentLanguage();
inline bool English() { return CurrentLanguage() == Language::kEnglish; }

// The text in the current language, in CP437.
std::string_view Tx(txt::Id id);

// The whole table, for checks over every row.
struct TextRow {
  std::string_view name;
  int width;  // the cells its field holds
  std::string_view de, en;
};
std::span<const TextRow> TextRows();

}  // namespace texts
