#pragma once
// Private to the table sources: language indices and the helpers that pour the
// per-language text lists into freshly built records.
#include <span>
#include <string_view>

#include "texts/script_data.h"

namespace orv::script_tables {

// Body index of each language.
enum Language : int {
  kJapanese = 0,
  kEnglish = 1,
  kChineseTraditional = 2,
  kChineseSimplified = 3,
  kKorean = 4,
  kFrench = 5,
  kLanguageCount = 6,
};

// One body of one record, named by the record's key.
struct Page {
  std::string_view id;
  std::string_view body;
};

// Writes every page's text into body `language` of the record keyed by the page's id.
// Every id must name a record of `records`.
void FillBodies(std::span<const ScriptRecord> records, Language language, std::span<const Page> pages);

// The story pages, one source file per language. Keys are set by ScriptDataCV::Init.
void FillStoryJapanese(std::span<const ScriptRecord> records);
void FillStoryEnglish(std::span<const ScriptRecord> records);
void FillStoryChineseTraditional(std::span<const ScriptRecord> records);
void FillStoryChineseSimplified(std::span<const ScriptRecord> records);
void FillStoryKorean(std::span<const ScriptRecord> records);
void FillStoryFrench(std::span<const ScriptRecord> records);

// The whole system table: keys, commands and all six languages, row by row.
void FillSystemTable(std::span<const ScriptRecord> records);

}  // namespace orv::script_tables
