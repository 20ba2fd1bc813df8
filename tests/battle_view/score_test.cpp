// The rolling score on the game's own HUD: leading blanks, rolls and their length, the
// glyph positions, the display clamp, the localised glyph column and its window.
#include <gtest/gtest.h>

#include "battle_view/hud_fixture.h"
#include "battle_view/score_controllor.h"
#include "battle_view/score_draw.h"
#include "battle_view/score_string_set.h"
#include "engine/backend.h"

namespace orv {
namespace {

using test::HudSetup;
using test::HudWorld;

// One HUD with its score console, stepped once so that the digits have started before a test sets
// a score. Digit 0 is the leftmost of the eight.
struct Score {
  explicit Score(HudSetup setup = {}) : w(setup) {
    w.eng->Step();
    scr = w.ui->ScoreConsole->GetComponent<ScoreControllor>();
  }
  ScoreDraw& d(int i) { return *scr->ScoreD[size_t(i)]; }
  bool AnyRolling() {
    for (int i = 0; i < 8; ++i)
      if (d(i).status) return true;
    return false;
  }
  // A roll lasts at most 30 frames, so 40 steps are enough; a digit that never stops fails the
  // caller's checks instead of hanging.
  void Settle() {
    for (int i = 0; i < 40 && AnyRolling(); ++i) w.eng->Step();
  }
  float Y(int i) { return d(i).transform().localPosition.y; }
  HudWorld w;
  ScoreControllor* scr = nullptr;
};

// With a glyph size of 20 the steps are 60 apart: 0 sits at 20, 9 at 560, and 10, the blank, at
// 620.
TEST(ScoreDraw, GlyphPositionsStepByThreeGlyphSizes) {
  Score s;
  ASSERT_EQ(s.d(0).FontSize[0], 20);
  for (int n = 0; n <= 10; ++n) EXPECT_FLOAT_EQ(s.d(0).GlyphY(n), 20.f + 60.f * float(n)) << n;
}

TEST(ScoreControllor, ZeroOnFreshDigitsShowsOneZeroWithoutRolling) {
  Score s;
  s.scr->SetScore(0);
  EXPECT_FALSE(s.AnyRolling());
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.d(i).x, ScoreDraw::kBlank);
    EXPECT_FLOAT_EQ(s.Y(i), s.d(i).GlyphY(ScoreDraw::kBlank));
  }
  EXPECT_EQ(s.d(7).x, 0);
  EXPECT_FLOAT_EQ(s.Y(7), s.d(7).GlyphY(0));
}

TEST(ScoreControllor, ChangedDigitsRollAndSettleOnTheirGlyphs) {
  Score s;
  s.scr->SetScore(0);
  // The last digit goes from 0 to 5 and the three before it from blank. Blank is 10 and differs
  // from 0, so the zero in the tens place rolls as well, while the four leading blanks stay still.
  s.scr->SetScore(1205);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.d(i).status, 0) << i;
  int want[] = {10, 10, 10, 10, 1, 2, 0, 5};
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(s.d(i).status, 1) << i;
    EXPECT_GE(s.d(i).count, 20);
    EXPECT_LE(s.d(i).count, 30);
  }
  s.Settle();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.d(i).x, want[i]);
    EXPECT_FLOAT_EQ(s.Y(i), s.d(i).GlyphY(want[i])) << i;
  }
  // The same score again: nothing rolls, every digit sits on its glyph at once.
  s.d(6).transform().localPosition.y = 333;
  // Digit 6 was pushed to 333 by hand just above, so its return shows that an unchanged digit is
  // still put back in place.
  s.scr->SetScore(1205);
  EXPECT_FALSE(s.AnyRolling());
  EXPECT_FLOAT_EQ(s.Y(6), s.d(6).GlyphY(0));
}

// The roll lasts 10 frames plus the draw cut to a whole number: 15.7 gives 25 and 19.99 gives 29.
// The last of those frames shows the glyph itself, which leaves count - 1 random heights.
TEST(ScoreDraw, ARollOfMFramesShowsMMinusOneRandomHeightsThenTheGlyph) {
  struct Case {
    float draw;
    int frames;
  } cases[] = {{10.f, 20}, {15.7f, 25}, {19.99f, 29}, {20.f, 30}};
  for (const Case& c : cases) {
    Score s;
    s.scr->SetScore(0);
    // The draw is forced after SetScore and right before the roll, so that no other use of this
    // stream can take it.
    s.w.world().looks().Force(c.draw);
    s.d(7).SetNumPosition(7, 3);
    ASSERT_EQ(s.d(7).count, c.frames);
    float target = s.d(7).GlyphY(3);
    int shown = 0;
    while (s.d(7).status) {
      s.w.eng->Step();
      if (s.d(7).status) {
        ++shown;
        EXPECT_GE(s.Y(7), 30);
        EXPECT_LE(s.Y(7), 480);
      }
    }
    EXPECT_EQ(shown, c.frames - 1);
    EXPECT_FLOAT_EQ(s.Y(7), target);
    EXPECT_EQ(s.d(7).transform().localPosition.z, 0);
  }
}

// Scores above 99999999 are held there, up to the largest int. Each case fills all eight places,
// so no digit may sit below the 9, where the blank lies.
TEST(ScoreControllor, ScoresPastEightDigitsShowAsAllNines) {
  struct Case {
    int score;
    int digits[8];
  } cases[] = {{99999999, {9, 9, 9, 9, 9, 9, 9, 9}},
               {100000000, {9, 9, 9, 9, 9, 9, 9, 9}},
               {2147483647, {9, 9, 9, 9, 9, 9, 9, 9}},
               {12345678, {1, 2, 3, 4, 5, 6, 7, 8}},
               {10000000, {1, 0, 0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    Score s;
    s.scr->SetScore(c.score);
    s.Settle();
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(s.d(i).x, c.digits[i]) << c.score << " digit " << i;
      EXPECT_LE(s.Y(i), s.d(i).GlyphY(9));
    }
  }
}

// The ten glyphs of the column, top to bottom, for each app language.
TEST(ScoreStringSet, TheColumnHoldsTheAppLanguagesDigitsOnePerLine) {
  // The two Chinese columns differ from this one only in the glyph for zero.
  const char* kanji = "〇\n一\n二\n三\n四\n五\n六\n七\n八\n九";
  const char* chinese = "零\n一\n二\n三\n四\n五\n六\n七\n八\n九";
  const char* fullWidth = "０\n１\n２\n３\n４\n５\n６\n７\n８\n９";
  struct Case {
    int language;
    const char* column;
  } cases[] = {{0, kanji}, {1, fullWidth}, {2, chinese}, {3, chinese}, {4, fullWidth}, {5, fullWidth}};
  for (const Case& c : cases) {
    Score s({.language = c.language});
    for (int i = 0; i < 8; ++i) {
      auto* set = s.d(i).GetComponent<ScoreStringSet>();
      EXPECT_EQ(set->tt, c.column) << c.language;
      EXPECT_EQ(set->tm->text, c.column);
    }
  }
}

TEST(ScoreStringSet, AnUnknownIdGivesAnEmptyLine) {
  // The fixture's default language is 1, whose digits are full width, hence the wide 4 expected
  // for num4.
  Score s;
  auto* set = s.d(0).GetComponent<ScoreStringSet>();
  EXPECT_EQ(set->ScriptNum("num10"), "");
  EXPECT_EQ(set->ScriptNum("num4"), "４");
}

// Through its window each digit shows exactly the glyph of its value, nothing of the
// rest of its column.
TEST(ScoreDraw, TheWindowShowsOneGlyph) {
  Score s;
  // The zero between 3 and 7 must be drawn, but the four leading blanks must add no item to the
  // list.
  s.scr->SetScore(3070);
  s.Settle();
  DrawList list;
  // The fixture exposes the base World, and the draw list is built by EngineWorld, hence the cast.
  static_cast<EngineWorld&>(s.w.world()).BuildDrawList(list);
  std::vector<std::string> glyphs;
  for (const DrawItem& item : list.items)
    if (const auto* it = std::get_if<TextItem>(&item);
        it && it->pixelSize > 0 && it->text.find("\xEF\xBC") != std::string::npos)  // full-width digits
      glyphs.push_back(it->text);
  EXPECT_EQ(glyphs, (std::vector<std::string>{"３", "０", "７", "０"}));
}

}  // namespace
}  // namespace orv
