/*
 * Serves screen texts by id from a row array expanded from text_table.h, picking the German or
 * English column by one shared language setting.
 */
#include "platform/texts.h"

#include "platform/cp437.h"

namespace texts {
namespace {

Language current = Language::kGerman;

#define VEXA_CP437(s) s##_cp
constexpr TextRow kRows[] = {
#define VEXA_TEXT(id, width, de, en) {#id, width, VEXA_CP437(de), VEXA_CP437(en)},
#include "platform/text_table.h"
#undef VEXA_TEXT
};
// Ids and rows expand from the same table, so an id is its row's index.
static_assert(std::size(kRows) == txt::kCount);

}  // namespace

void SetLanguage(Language language) { current = language; }
Language CurrentLanguage() { return current; }

std::string_view Tx(txt::Id id) {
  const TextRow& row = kRows[id];
  return current == Language::kEnglish ? row.en : row.de;
}

std::span<const TextRow> TextRows() { return kRows; }

}  // namespace texts
