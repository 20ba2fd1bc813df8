#pragma once
// The game's two text tables. Every word the player reads lives here, compiled in:
//
//   ScriptDataCV        the story pages, written in the script markup the story scenes
//                       type out (@SP, @AN, @TB, @/, @SC ...);
//   ScriptDataSystemCV  short interface texts: labels, banners, fighter names, credits,
//                       digits and the share hashtag, looked up by key.
//
// Each record carries one body per language, indexed by the app language:
// 0 Japanese, 1 English, 2 traditional Chinese, 3 simplified Chinese, 4 Korean,
// 5 French. Bodies 6 and 7 exist and stay "".
//
// The tables are class-wide and rebuilt wholesale by Init(): every slot gets a new
// record, so a reader still holding a record from before keeps it, unchanged.
// Main thread only.
#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace orv {

// One row of a text table: a key and its text in each language.
class ScriptData {
 public:
  static constexpr std::size_t kBodyCount = 8;

  std::string ScriptID_Name;  // unique within its table, compared case-sensitively
  std::string ScriptCommand;  // bookkeeping text; nothing reads it
  std::array<std::string, kBodyCount> ScriptBody;  // entry i = language i
};

using ScriptRecord = std::shared_ptr<ScriptData>;

// Where the tables read the app language (0-5). The global game state installs its own
// source at boot; until then the language is English (1).
using LanguageSource = int (*)();

// The language hook both tables share: one source serves the story and the system table.
class ScriptLanguage {
 public:
  static void SetLanguageSource(LanguageSource source);  // nullptr restores the default
  static int AppLanguage();
};

class ScriptDataCV : public ScriptLanguage {
 public:
  static constexpr std::size_t kSlotCount = 29;
  // Empty until the first Init().
  static std::array<ScriptRecord, kSlotCount> ScData;

  // Replaces every slot with a freshly built record holding the story pages.
  static void Init();
};

class ScriptDataSystemCV : public ScriptLanguage {
 public:
  // The 72 rows of the mobile game, then the desktop's share panel and mail panel.
  static constexpr std::size_t kSlotCount = 89;
  // Empty until the first Init().
  static std::array<ScriptRecord, kSlotCount> ScData;

  // Replaces every slot with a freshly built record holding the interface texts.
  static void Init();
  // The text for `key` in the app language; "" when no record has that key or the
  // table has not been filled yet.
  static std::string Get(const std::string& key);
};

}  // namespace orv
