// The story and system text tables: layout of both tables, the markup skeleton of every
// story page in every language, the page and line budgets of the text box, and Get().
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/script_data.h"

namespace orv {
namespace {

// Indexes into a record's ScriptBody. kLanguages is the count of filled bodies and so also the end
// of every language loop here; the array has two more slots, 6 and 7, that stay empty.
constexpr int kJa = 0, kEn = 1, kZhHant = 2, kZhHans = 3, kKo = 4, kFr = 5, kLanguages = 6;

// The story table in slot order: the commands each page carries after its @SP, and how
// the page ends. The same skeleton holds in all six languages.
struct StoryRow {
  std::string_view id;
  // Joined in reading order with no text between them; "@/" breaks and @SP are left out here as
  // well.
  std::string_view commands;
  // Either "@SC[id]", which leads on to another page, or "@ED", which ends the chain.
  std::string_view end;
};

// A row's position is its slot, and the record in that slot carries the same number as its
// ScriptCommand: st1_1 is 0, st2_4 is 7 and teabreak is 28. The size comes from the table, so a
// row too many does not compile, and a missing one leaves an empty id at the end that fails the
// order test.
constexpr std::array<StoryRow, ScriptDataCV::kSlotCount> kStory = {{
    {"st1_1", "@AN[10]", "@SC[st1_2]"},
    {"st1_2", "@AN[11]", "@SC[st1_3]"},
    {"st1_3", "@AN[12]@TB@AN[13]", "@SC[st1_4]"},
    {"st1_4", "@AN[14]@TB@AN[15]@AN[16]", "@ED"},
    {"st2_1", "@AN[20]@AN[21]@WT[30]@TN", "@SC[st2_2]"},
    {"st2_2", "@AN[22]@AN[23]@TB", "@SC[st2_3]"},
    {"st2_3", "@AN[25]@TB", "@SC[st2_4]"},
    {"st2_4", "@AN[24]@TB@AN[26]@AN[22]", "@ED"},
    {"st3_1", "@AN[30]@TB@TN@WT[30]", "@SC[st3_2]"},
    {"st3_2", "@AN[31]@TB", "@SC[st3_3]"},
    {"st3_3", "@AN[30]@TB@TN", "@SC[st3_4]"},
    {"st3_4", "@AN[32]@TB@AN[33]", "@ED"},
    {"st4_1", "@AN[40]@TB", "@SC[st4_2]"},
    {"st4_2", "@AN[41]@TB", "@SC[st4_3]"},
    {"st4_3", "@AN[42]@TB@AN[43]@AN[44]", "@SC[st4_4]"},
    {"st4_4", "@AN[45]@TB@AN[46]@WT[60]@AN[47]", "@ED"},
    {"st5_1", "@AN[50]@TB@TN", "@SC[st5_2]"},
    {"st5_2", "@AN[51]@TB@TN", "@SC[st5_3]"},
    {"st5_3", "@AN[52]@TB", "@SC[st5_4]"},
    {"st5_4", "@AN[51]@TB@TN", "@SC[st5_5]"},
    {"st5_5", "@AN[53]@WT[240]@AN[54]", "@ED"},
    {"ending", "@AN[60]", "@ED"},
    {"con1", "@TB", "@ED"},
    {"con2", "@TB", "@ED"},
    {"con3", "@TB", "@ED"},
    {"con4", "@TB", "@ED"},
    {"con5", "", "@ED"},  // a laugh; only the English and French lines name the speaker
    {"demoplay", "@TB", "@ED"},
    {"teabreak", "@TB", "@ED"},
}};

// Sized by the table like kStory, so a new key has to be added here in the same slot.
constexpr std::array<std::string_view, ScriptDataSystemCV::kSlotCount> kSystemKeys = {
    "title",   "subtitle", "start",    "num0",     "num1",    "num2",    "num3",    "num4",    "num5",
    "num6",    "num7",     "num8",     "num9",     "score",   "win",     "lose",    "rush",    "r_end",
    "battle",  "pturn",    "eturn",    "player1h", "player1n", "enemy1h", "enemy1n", "enemy2h", "enemy2n",
    "enemy3h", "enemy3n",  "enemy4h",  "enemy4n",  "enemy5h", "enemy5n", "sys02",   "sys03",   "sys04",
    "sys05",   "sys06",    "sys07",    "sys08",    "roll00",  "roll01",  "roll02",  "roll03",  "roll04",
    "roll05",  "roll06",   "roll07",   "roll08",   "roll09",  "roll10",  "roll11",  "roll12",  "name01",
    "name02",  "name03",   "name04",   "name05",   "name06",  "name07",  "name08",  "name09",  "name10",
    "name11",  "sys11",    "sys15",    "sys16",    "sys17",   "sys18",   "sys19",   "hashtag", "policy",
    // The desktop's share and mail panels.
    "share_head", "share_copy", "share_save", "share_folder", "share_copied", "share_saved", "share_unsaved",
    "share_opened", "share_unopened", "mail_head", "mail_intro", "mail_to", "mail_subject", "mail_noaddr",
    "mail_copy", "mail_copied", "mail_close",
};

// The language source is a function without arguments, so the language a test picks reaches it
// through this variable.
int g_testLanguage = kEn;
int TestLanguage() { return g_testLanguage; }

class ScriptTablesTest : public ::testing::Test {
 protected:
  // Both tables are built anew before each test, so a record changed by one test does not reach
  // the next.
  void SetUp() override {
    ScriptDataCV::Init();
    ScriptDataSystemCV::Init();
  }
  // Drops the test's source even after a failed assertion, so the next test starts with the
  // default language.
  void TearDown() override { ScriptLanguage::SetLanguageSource(nullptr); }

  static void UseLanguage(int language) {
    g_testLanguage = language;
    ScriptLanguage::SetLanguageSource(TestLanguage);
  }
};

// Walks the table in slot order and skips empty slots; null means no such id. The table keeps
// ownership, so the pointer should not be held across an Init, which replaces the records.
const ScriptData* FindStory(std::string_view id) {
  for (const ScriptRecord& record : ScriptDataCV::ScData) {
    if (record && record->ScriptID_Name == id) return record.get();
  }
  return nullptr;
}

// The commands of a body in reading order, "@/" line breaks left out.
std::vector<std::string> Commands(std::string_view body) {
  // A command is '@' with two letters and, if a '[' follows at once, everything up to the ']'.
  // "@SP[5]A@/B@TB@ED" gives "@SP[5]", "@TB" and "@ED".
  std::vector<std::string> out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '@') continue;
    if (i + 1 < body.size() && body[i + 1] == '/') {
      ++i;
      continue;
    }
    std::size_t end = i + 3;
    if (end < body.size() && body[end] == '[') end = body.find(']', end) + 1;
    out.emplace_back(body.substr(i, end - i));
    // The loop's ++i then lands on the first byte after the command.
    i = end - 1;
  }
  return out;
}

// The text of each line: the body split at "@/", every other command removed.
std::vector<std::string> TextLines(std::string_view body) {
  // Starts with one line, so a body with no break, or no text at all, still gives one entry.
  // "@SP[2]Hi@/you@ED" gives "Hi" and "you". Each break opens a new line, so two breaks in a row
  // leave an empty one between them.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '@') {
      lines.back() += body[i];
      continue;
    }
    if (i + 1 < body.size() && body[i + 1] == '/') {
      lines.emplace_back();
      ++i;
      continue;
    }
    std::size_t end = i + 3;
    if (end < body.size() && body[end] == '[') end = body.find(']', end) + 1;
    i = end - 1;
  }
  return lines;
}

// The raw bytes between breaks, tags included.
std::vector<std::string_view> RawLines(std::string_view body) {
  // The pieces are views into `body`, which has to outlive them. One more piece than breaks comes
  // back: "@SP[2]Hi@/you@ED" gives "@SP[2]Hi" and "you@ED". Searching by bytes is enough, since
  // '@' and '/' cannot occur inside a multi-byte UTF-8 character.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t at = body.find("@/", start);
    lines.push_back(body.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return lines;
    start = at + 2;
  }
}

// Expects well-formed UTF-8, with every continuation byte in place. The line budgets count
// characters, and a Japanese one takes three bytes, so byte lengths would not do.
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload bits: 5, 4 or 3 of them for 1, 2 or 3 further bytes.
    // For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += cp;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Typing speed differs by language and the rest of the skeleton does not, so @SP is dropped here
// and has a test of its own.
std::string JoinedWithoutSp(std::string_view body) {
  std::string joined;
  for (const std::string& command : Commands(body)) {
    if (command.rfind("@SP", 0) != 0) joined += command;
  }
  return joined;
}

TEST_F(ScriptTablesTest, StoryTableHoldsItsRecordsInOrder) {
  ASSERT_EQ(ScriptDataCV::ScData.size(), kStory.size());
  for (std::size_t i = 0; i < kStory.size(); ++i) {
    // An assertion rather than an expectation, because the next lines read through the pointer.
    ASSERT_NE(ScriptDataCV::ScData[i], nullptr);
    EXPECT_EQ(ScriptDataCV::ScData[i]->ScriptID_Name, kStory[i].id);
    EXPECT_EQ(ScriptDataCV::ScData[i]->ScriptCommand, std::to_string(i));
  }
}

TEST_F(ScriptTablesTest, SystemTableHoldsItsKeysInOrder) {
  ASSERT_EQ(ScriptDataSystemCV::ScData.size(), kSystemKeys.size());
  for (std::size_t i = 0; i < kSystemKeys.size(); ++i) {
    const ScriptData& record = *ScriptDataSystemCV::ScData[i];
    EXPECT_EQ(record.ScriptID_Name, kSystemKeys[i]);
    // Two rows, num0 and num1, carry a command; in every other row it has to be empty.
    const std::string_view command = kSystemKeys[i] == "num0" ? "0" : kSystemKeys[i] == "num1" ? "1" : "";
    EXPECT_EQ(record.ScriptCommand, command) << kSystemKeys[i];
  }
}

TEST_F(ScriptTablesTest, EveryRecordHasSixBodiesAndTwoEmptyOnes) {
  // Taking a span lets one check serve both tables, whose lengths differ.
  const auto check = [](std::span<const ScriptRecord> table) {
    for (const ScriptRecord& record : table) {
      for (int language = 0; language < kLanguages; ++language) {
        EXPECT_FALSE(record->ScriptBody[language].empty()) << record->ScriptID_Name << " language " << language;
      }
      // Slots 6 and 7 exist in every record but belong to no language, so text found there points
      // to a shifted translation.
      EXPECT_EQ(record->ScriptBody[6], "") << record->ScriptID_Name;
      EXPECT_EQ(record->ScriptBody[7], "") << record->ScriptID_Name;
    }
  };
  check(ScriptDataCV::ScData);
  check(ScriptDataSystemCV::ScData);
}

TEST_F(ScriptTablesTest, EveryStoryBodyFollowsItsCommandSkeleton) {
  for (const StoryRow& row : kStory) {
    const ScriptData* record = FindStory(row.id);
    ASSERT_NE(record, nullptr) << row.id;
    for (int language = 0; language < kLanguages; ++language) {
      const std::string& body = record->ScriptBody[language];
      std::string expected(row.commands);
      // Replaces the row's empty command list for these two languages, where a speaker is named
      // and the line therefore has an opening quote to indent at.
      if (row.id == "con5" && (language == kEn || language == kFr)) expected = "@TB";
      expected += row.end;
      EXPECT_EQ(JoinedWithoutSp(body), expected) << row.id << " language " << language;
      // The joined commands show that the end command comes last among commands; this also rules
      // out text after it.
      EXPECT_TRUE(body.ends_with(row.end)) << row.id << " language " << language;
    }
  }
}

TEST_F(ScriptTablesTest, EveryPageOpensWithItsLanguagesTypingSpeed) {
  // By language index: 5 for Japanese and Korean, 2 for English and French, 10 for both Chinese
  // texts.
  constexpr std::array<std::string_view, kLanguages> kSpeed = {"@SP[5]", "@SP[2]", "@SP[10]",
                                                               "@SP[10]", "@SP[5]", "@SP[2]"};
  for (const StoryRow& row : kStory) {
    const ScriptData& record = *FindStory(row.id);
    for (int language = 0; language < kLanguages; ++language) {
      const std::string& body = record.ScriptBody[language];
      // This page has no text to type, so it carries no speed, and its body is the same in all six
      // languages.
      if (row.id == "st5_5") {
        EXPECT_EQ(body, "@AN[53]@WT[240]@AN[54]@ED") << language;
        continue;
      }
      EXPECT_TRUE(body.starts_with(kSpeed[language])) << row.id << " language " << language;
      // The search starts at 1 to pass over the opening command at 0, so a second speed anywhere
      // in the page fails.
      EXPECT_EQ(body.find("@SP", 1), std::string::npos) << row.id << " language " << language;
    }
  }
}

// Follows each chain from its first page through the "@SC" links, once per language, since every
// translation carries its own copy of the links. A chain has to reach "@ED" after exactly the
// given number of pages.
TEST_F(ScriptTablesTest, EveryChainEndsAfterItsPages) {
  struct Chain {
    std::string_view start;
    std::size_t pages;
  };
  constexpr Chain kChains[] = {{"st1_1", 4}, {"st2_1", 4}, {"st3_1", 4}, {"st4_1", 4},    {"st5_1", 5},
                               {"ending", 1}, {"con1", 1},  {"con2", 1},  {"con3", 1},     {"con4", 1},
                               {"con5", 1},   {"demoplay", 1}, {"teabreak", 1}};
  for (const Chain& chain : kChains) {
    for (int language = 0; language < kLanguages; ++language) {
      std::string id(chain.start);
      std::set<std::string> seen;
      bool ended = false;
      // insert reports false for an id already visited, which stops the walk on a loop and leaves
      // `ended` false for the check below. `seen` also counts the pages, the last one included, as
      // each id goes in before its page is read.
      while (!ended && seen.insert(id).second) {
        const ScriptData* record = FindStory(id);
        ASSERT_NE(record, nullptr) << "no page " << id << " after " << chain.start;
        const std::string last = Commands(record->ScriptBody[language]).back();
        ended = last == "@ED";
        if (!ended) {
          ASSERT_TRUE(last.starts_with("@SC[")) << id;
          // Cuts off the 4 characters of "@SC[" and the closing bracket. "@SC[st1_2]" has 10
          // characters, so this takes 10 - 5 = 5 from position 4: "st1_2".
          id = last.substr(4, last.size() - 5);
        }
      }
      EXPECT_TRUE(ended) << chain.start << " loops back to " << id;
      EXPECT_EQ(seen.size(), chain.pages) << chain.start << " language " << language;
    }
  }
}

TEST_F(ScriptTablesTest, PagesAndLinesFitTheTextBox) {
  // Rough code-point budgets of a 1500-unit box at size 44; Korean counts without spaces.
  constexpr std::array<std::size_t, kLanguages> kLineBudget = {26, 52, 26, 26, 30, 52};
  for (const ScriptRecord& record : ScriptDataCV::ScData) {
    for (int language = 0; language < kLanguages; ++language) {
      const std::string& body = record->ScriptBody[language];
      const std::string where = record->ScriptID_Name + " language " + std::to_string(language);
      // A limit in bytes on the whole body, commands included. A Japanese or Chinese character
      // takes three bytes, so those texts use it up with far fewer characters than English.
      EXPECT_LE(body.size(), 336u) << where;
      const std::vector<std::string_view> raw = RawLines(body);
      // At most four lines, which means at most three "@/" breaks.
      EXPECT_LE(raw.size(), 4u) << where;
      for (std::string_view line : raw) {
        // Bytes again, commands included: an "@TB" costs 3 here but nothing in the character
        // budget below, which counts what is shown.
        EXPECT_LE(line.size(), 113u) << where << ": " << line;
      }
      for (const std::string& line : TextLines(body)) {
        std::u32string text = Decode(line);
        // Removes plain spaces and nothing else; punctuation still counts.
        if (language == kKo) std::erase(text, U' ');
        EXPECT_LE(text.size(), kLineBudget[language]) << where << ": " << line;
      }
    }
  }
}

// Closing quotes, stops, small kana and the long-vowel mark may not open a line in Japanese or
// Chinese typesetting. The breaks are written into the text by hand, so a badly placed "@/" puts
// one there. Commands are stripped first, so a character right after a command at the start of a
// line is checked too.
TEST_F(ScriptTablesTest, NoJapaneseOrChineseLineStartsWithAForbiddenCharacter) {
  const std::u32string forbidden = U"」』）。、，．！？ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮー”’：；";
  for (const ScriptRecord& record : ScriptDataCV::ScData) {
    for (int language : {kJa, kZhHant, kZhHans}) {
      for (const std::string& line : TextLines(record->ScriptBody[language])) {
        const std::u32string text = Decode(line);
        // An empty line has no first character to look at.
        if (text.empty()) continue;
        EXPECT_EQ(forbidden.find(text[0]), std::u32string::npos)
            << record->ScriptID_Name << " language " << language << ": " << line;
        // Applies to the whole line, not just its start. It means the plain space; the full-width
        // one is a different character.
        EXPECT_EQ(text.find(U' '), std::u32string::npos) << record->ScriptID_Name << ": " << line;
      }
    }
  }
}

// "@TB" has to stand right after an opening quotation mark, and "@TN" right after a closing one
// and right before a line break. Each mark found is checked by itself, so a page without either
// passes, as con5 does in Japanese.
TEST_F(ScriptTablesTest, IndentMarksSitAtTheQuotationMarks) {
  struct Quotes {
    std::string_view open;
    std::string_view close;
  };
  // French marks include their inner no-break space, so "@TB" comes after that space and "@TN"
  // after the closing guillemet.
  const std::array<Quotes, kLanguages> kQuotes = {{
      {"「", "」"}, {"“", "”"}, {"「", "」"}, {"“", "”"}, {"“", "”"}, {"«\u00A0", "\u00A0»"},
  }};
  for (const ScriptRecord& record : ScriptDataCV::ScData) {
    for (int language = 0; language < kLanguages; ++language) {
      const std::string_view body = record->ScriptBody[language];
      const Quotes& q = kQuotes[language];
      for (std::size_t at = body.find("@TB"); at != std::string_view::npos; at = body.find("@TB", at + 1)) {
        EXPECT_TRUE(body.substr(0, at).ends_with(q.open)) << record->ScriptID_Name << " language " << language;
      }
      for (std::size_t at = body.find("@TN"); at != std::string_view::npos; at = body.find("@TN", at + 1)) {
        EXPECT_TRUE(body.substr(0, at).ends_with(q.close)) << record->ScriptID_Name << " language " << language;
        // at + 3 steps over the mark itself, so nothing may stand between it and the break.
        EXPECT_TRUE(body.substr(at + 3).starts_with("@/")) << record->ScriptID_Name << " language " << language;
      }
    }
  }
}

// Covers both tables. The no-break space keeps a mark from being wrapped away from its word: "Oui"
// with a no-break space and "!" passes, while a plain space or none fails.
TEST_F(ScriptTablesTest, FrenchPunctuationTakesANoBreakSpace) {
  std::vector<const ScriptData*> records;
  for (const ScriptRecord& record : ScriptDataCV::ScData) records.push_back(record.get());
  for (const ScriptRecord& record : ScriptDataSystemCV::ScData) records.push_back(record.get());
  for (const ScriptData* record : records) {
    const std::u32string text = Decode(record->ScriptBody[kFr]);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (std::u32string_view(U"!?:;»").find(text[i]) != std::u32string_view::npos) {
        // Looks at the character just before, so a mark that opens the text fails, and so does the
        // second of two in a row such as "!!".
        EXPECT_TRUE(i > 0 && text[i - 1] == U'\u00A0') << record->ScriptID_Name << " at " << i;
      }
      if (text[i] == U'«') {
        // The opening guillemet is the mirror case: its space comes after it, so one at the very
        // end of the text fails.
        EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == U'\u00A0') << record->ScriptID_Name;
      }
    }
  }
}

TEST_F(ScriptTablesTest, SystemRowsCarryTheirFixedTexts) {
  struct Fixed {
    std::string_view key;
    int language;
    std::string_view text;
  };
  // Compared byte for byte, spelling and punctuation included, so a changed text in the table
  // needs the same change here. Not every key or language is listed; the other rows are held just
  // by the general tests.
  constexpr Fixed kFixed[] = {
      {"title", kEn, "Orvelle"},
      {"title", kFr, "Orvelle"},
      {"title", kJa, "オルヴェル"},
      {"start", kEn, "GAME START"},
      {"start", kJa, "女ノ戦ヒヲ始メル"},
      {"score", kEn, "Score"},
      {"score", kJa, "御得点"},
      {"win", kEn, "Win!!"},
      {"win", kJa, "勝利！"},
      {"lose", kEn, "Lose..."},
      {"lose", kJa, "敗北..."},
      {"rush", kEn, "Rush!!"},
      {"rush", kJa, "往復ビンタ！"},
      {"r_end", kEn, "Finish!!"},
      {"r_end", kJa, "おトドメをさせ！"},
      {"battle", kEn, "Battle Start"},
      {"battle", kJa, "女達の闘いが始まる"},
      {"pturn", kEn, "Beat her cheek!"},
      {"pturn", kJa, "ひっぱたけ！"},
      {"eturn", kEn, "She beats you!"},
      {"eturn", kJa, "ひっぱたかれる！"},
      {"player1h", kEn, "Bride"},
      {"enemy1h", kEn, "Younger Doughter"},
      {"enemy2h", kEn, "Elder Doughter"},
      {"enemy3h", kEn, "Housekeeper"},
      {"enemy3h", kJa, "家政婦"},
      {"enemy4h", kEn, "Matriarch"},
      {"enemy5h", kEn, "Grand Madame"},
      {"sys02", kEn, "Debut"},
      {"sys02", kJa, "お披露目"},
      {"sys03", kEn, "Grab it"},
      {"sys03", kJa, "つかめ"},
      {"sys04", kEn, "Go battle"},
      {"sys04", kJa, "戦いへ"},
      {"sys05", kEn, "Give up"},
      {"sys05", kJa, "あきらめる"},
      {"sys06", kEn, "The break is over"},
      {"sys06", kJa, "まだ戦う"},
      {"sys07", kEn, "Back to the battle"},
      {"sys07", kJa, "休憩終了"},
      {"sys08", kEn, "Back"},
      {"sys08", kJa, "戻る"},
      {"roll00", kEn, "STAFF"},
      {"roll00", kJa, "スタッフ"},
      {"roll01", kEn, "Program"},
      {"roll01", kJa, "プログラム"},
      {"roll02", kEn, "Graphics"},
      {"roll02", kJa, "グラフィック"},
      {"roll03", kEn, "Music"},
      {"roll03", kJa, "音楽"},
      {"roll04", kEn, "Sound"},
      {"roll04", kJa, "効果音"},
      {"roll05", kEn, "Original Programer"},
      {"roll05", kJa, "オリジナルプログラマー"},
      {"roll06", kEn, "Publishing"},
      {"roll06", kJa, "パブリッシング"},
      {"roll07", kEn, "Publishing Director"},
      {"roll07", kJa, "パブリッシングディレクター"},
      {"roll08", kEn, "Ptomotion Director"},
      {"roll08", kJa, "プロモーションディレクター"},
      {"roll09", kEn, "Promotion Support"},
      {"roll09", kJa, "プロモーションサポート"},
      {"roll10", kEn, "System Support"},
      {"roll10", kJa, "システムサポート"},
      {"roll11", kEn, "Director"},
      {"roll11", kJa, "ディレクター"},
      {"roll12", kEn, "Produced by"},
      {"roll12", kJa, "製作"},
      {"sys11", kEn, "How to play"},
      {"sys11", kJa, "お説明書"},
      {"sys15", kEn, "Virl's turn"},
      {"sys16", kEn, "Tessane's turn"},
      {"sys17", kEn, "Aim at her cheek,"},
      {"sys17", kJa, "ほっぺためがけて"},
      {"sys18", kEn, "when her elbow is drawn back,"},
      {"sys18", kJa, "相手が構えたら右に"},
      {"sys19", kEn, "swipe!"},
      {"sys19", kJa, "おスワイプ"},
      {"hashtag", kEn, "#Orvelle"},
      {"policy", kJa, "プライバシーポリシー"},
      {"policy", kEn, "Privacy Policy"},
      {"policy", kZhHant, "Privacy Policy"},
      {"policy", kZhHans, "Privacy Policy"},
      {"policy", kKo, "Privacy Policy"},
      {"policy", kFr, "Privacy Policy"},
  };
  for (const Fixed& fixed : kFixed) {
    // Has to come before Get, which takes no language and reads the current one.
    UseLanguage(fixed.language);
    EXPECT_EQ(ScriptDataSystemCV::Get(std::string(fixed.key)), fixed.text) << fixed.key << " language "
                                                                           << fixed.language;
  }
}

TEST_F(ScriptTablesTest, DigitRowsInEveryLanguage) {
  // Three sets of digits: Japanese numerals, full-width digits and Chinese numerals. The first and
  // last differ at zero alone, 〇 against 零.
  constexpr std::array<std::array<std::string_view, 10>, 3> kDigits = {{
      {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
      {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"},
      {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
  }};
  // Picks a row of kDigits for each language. Korean is language 4 and uses set 1, so its num3 has
  // to read "３".
  constexpr std::array<int, kLanguages> kDigitSet = {0, 1, 2, 2, 1, 1};  // by language
  for (int language = 0; language < kLanguages; ++language) {
    UseLanguage(language);
    for (int d = 0; d < 10; ++d) {
      EXPECT_EQ(ScriptDataSystemCV::Get("num" + std::to_string(d)), kDigits[kDigitSet[language]][d])
          << "num" << d << " language " << language;
    }
  }
}

TEST_F(ScriptTablesTest, GetReadsTheAppLanguage) {
  UseLanguage(kJa);
  EXPECT_EQ(ScriptDataSystemCV::Get("num5"), "五");
  UseLanguage(kEn);
  EXPECT_EQ(ScriptDataSystemCV::Get("num5"), "５");
  // An unknown key gives an empty string, not an error, so a mistyped key shows up as missing
  // text.
  EXPECT_EQ(ScriptDataSystemCV::Get("no_such_key"), "");
  EXPECT_EQ(ScriptDataSystemCV::Get("Num5"), "");  // keys are case-sensitive

  // Without a source the language falls back to English, and Get follows it at once, with no new
  // Init.
  ScriptLanguage::SetLanguageSource(nullptr);
  EXPECT_EQ(ScriptLanguage::AppLanguage(), kEn);
  EXPECT_EQ(ScriptDataSystemCV::Get("score"), "Score");
}

TEST_F(ScriptTablesTest, HashtagIsTheTitleWithoutSpaces) {
  for (int language = 0; language < kLanguages; ++language) {
    UseLanguage(language);
    const std::string hashtag = ScriptDataSystemCV::Get("hashtag");
    EXPECT_TRUE(hashtag.starts_with('#')) << language;
    EXPECT_EQ(hashtag.find(' '), std::string::npos) << language;
    // The tag holds no space and equals '#' plus the title, so the title cannot contain a space in
    // any language either.
    EXPECT_EQ(hashtag, "#" + ScriptDataSystemCV::Get("title")) << language;
  }
}

TEST_F(ScriptTablesTest, InitBuildsNewRecordsAndLeavesOldOnesAlone) {
  // Copies the array of record pointers, not the records, so the old records stay alive after Init
  // has replaced them in the table.
  const auto oldStory = ScriptDataCV::ScData;
  const auto oldSystem = ScriptDataSystemCV::ScData;
  // A full copy of one record, taken before the edit below, so the rebuilt text can be compared
  // with what the table first held.
  const ScriptData storySnapshot = *oldStory[7];
  // Writes into a record that the table shares at this moment. If Init refilled records in place,
  // this text would be overwritten.
  oldStory[7]->ScriptBody[kEn] = "held by a reader";

  ScriptDataCV::Init();
  ScriptDataSystemCV::Init();

  for (std::size_t i = 0; i < oldStory.size(); ++i) {
    // Compares addresses. The old records are still held, so a new one cannot be given the same
    // address by chance.
    EXPECT_NE(ScriptDataCV::ScData[i], oldStory[i]) << i;
    EXPECT_EQ(ScriptDataCV::ScData[i]->ScriptID_Name, oldStory[i]->ScriptID_Name);
    EXPECT_EQ(ScriptDataCV::ScData[i]->ScriptCommand, oldStory[i]->ScriptCommand);
  }
  // The edit must not carry over into the rebuilt table, and the next line checks the reverse,
  // that the rebuild left the edited record alone.
  EXPECT_EQ(ScriptDataCV::ScData[7]->ScriptBody, storySnapshot.ScriptBody);
  EXPECT_EQ(oldStory[7]->ScriptBody[kEn], "held by a reader");
  for (std::size_t i = 0; i < oldSystem.size(); ++i) {
    EXPECT_NE(ScriptDataSystemCV::ScData[i], oldSystem[i]) << i;
    EXPECT_EQ(ScriptDataSystemCV::ScData[i]->ScriptID_Name, oldSystem[i]->ScriptID_Name);
    // No system record was edited, so old and new bodies can be compared directly.
    EXPECT_EQ(ScriptDataSystemCV::ScData[i]->ScriptBody, oldSystem[i]->ScriptBody);
  }
}

}  // namespace
}  // namespace orv
