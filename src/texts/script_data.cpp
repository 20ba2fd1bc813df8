#include "texts/script_data.h"

#include <cassert>
#include <string_view>

#include "texts/script_table_fill.h"

namespace orv {

namespace {

int DefaultLanguage() { return script_tables::kEnglish; }

LanguageSource g_languageSource = DefaultLanguage;

// The story records in table order. A scene names the first record of its chain and
// the pages lead on through @SC, so the order only fixes each record's slot.
constexpr std::array<std::string_view, ScriptDataCV::kSlotCount> kStoryIds = {
    "st1_1", "st1_2", "st1_3", "st1_4",                    // stage 1: the bride arrives
    "st2_1", "st2_2", "st2_3", "st2_4",                    // stage 2: the elder daughter
    "st3_1", "st3_2", "st3_3", "st3_4",                    // stage 3: the housekeeper
    "st4_1", "st4_2", "st4_3", "st4_4",                    // stage 4: the matriarch
    "st5_1", "st5_2", "st5_3", "st5_4", "st5_5",           // stage 5: the grand madame
    "ending",                                              // after the last win
    "con1", "con2", "con3", "con4", "con5",                // continue screens
    "demoplay", "teabreak",
};

// Step one of every Init: a new record in each slot, dropping the old ones.
template <std::size_t N>
void Rebuild(std::array<ScriptRecord, N>& slots) {
  for (ScriptRecord& slot : slots) slot = std::make_shared<ScriptData>();
}

}  // namespace

void ScriptLanguage::SetLanguageSource(LanguageSource source) {
  g_languageSource = source != nullptr ? source : DefaultLanguage;
}

int ScriptLanguage::AppLanguage() { return g_languageSource(); }

std::array<ScriptRecord, ScriptDataCV::kSlotCount> ScriptDataCV::ScData;
std::array<ScriptRecord, ScriptDataSystemCV::kSlotCount> ScriptDataSystemCV::ScData;

void ScriptDataCV::Init() {
  Rebuild(ScData);
  for (std::size_t i = 0; i < ScData.size(); ++i) {
    ScData[i]->ScriptID_Name = kStoryIds[i];
    ScData[i]->ScriptCommand = std::to_string(i);
  }
  script_tables::FillStoryJapanese(ScData);
  script_tables::FillStoryEnglish(ScData);
  script_tables::FillStoryChineseTraditional(ScData);
  script_tables::FillStoryChineseSimplified(ScData);
  script_tables::FillStoryKorean(ScData);
  script_tables::FillStoryFrench(ScData);
}

void ScriptDataSystemCV::Init() {
  Rebuild(ScData);
  script_tables::FillSystemTable(ScData);
}

std::string ScriptDataSystemCV::Get(const std::string& key) {
  const int language = AppLanguage();
  if (language < 0 || language >= static_cast<int>(ScriptData::kBodyCount)) return "";
  for (const ScriptRecord& record : ScData) {
    if (record != nullptr && record->ScriptID_Name == key) {
      return record->ScriptBody[static_cast<std::size_t>(language)];
    }
  }
  return "";
}

namespace script_tables {

void FillBodies(std::span<const ScriptRecord> records, Language language, std::span<const Page> pages) {
  for (const Page& page : pages) {
    bool found = false;
    for (const ScriptRecord& record : records) {
      if (record->ScriptID_Name == page.id) {
        record->ScriptBody[language] = page.body;
        found = true;
        break;
      }
    }
    assert(found && "a text for a key the table does not have");
    (void)found;
  }
}

}  // namespace script_tables

}  // namespace orv
