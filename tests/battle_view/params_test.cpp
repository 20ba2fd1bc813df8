// Fighter tuning: built-in values, what the editor fields load, the HP bands with their
// damage faces, and the pick of a random table entry.
#include <gtest/gtest.h>

#include "battle_view/fighter_paramator.h"
#include "support/test_world.h"

namespace orv {
namespace {

using test::ScratchContent;
using test::TestEngine;

// Returns a new camera entry at each call; both scenes in these tests begin with it.
nlohmann::json Camera() { return {{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}; }

TEST(FighterParamator, BuiltInValuesWhenTheEditorSetsNothing) {
  ScratchContent content;
  content.Scene("S", {Camera(),
                      {{"name", "Heroine"}, {"components", {{{"type", "PlayerParamator"}}}}},
                      {{"name", "Enemy"}, {"components", {{{"type", "EnemyParamator"}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  auto* p = eng.world().Find("Heroine")->GetComponent<PlayerParamator>();
  auto* e = eng.world().Find("Enemy")->GetComponent<EnemyParamator>();
  ASSERT_TRUE(p && e);
  // The field text only labels a failure. The two fighters share some field names, such as
  // HpIconAv, so those labels also name the fighter.
  struct Case {
    const char* field;
    float got, want;
  } cases[] = {
      {"Player_HP", p->Player_HP, 500},          {"Player HpIconAv", p->HpIconAv, 100},
      {"Player_Power", p->Player_Power, 100},    {"Player_CriticalAdd", p->Player_CriticalAdd, 10},
      {"Binta_Power", p->Binta_Power, 10},       {"AttackLowLimit", p->AttackLowLimit, 10},
      {"PlayerTurnSpeed", p->PlayerTurnSpeed, 1}, {"Enemy_MAX_HP", e->Enemy_MAX_HP, 500},
      {"Enemy HpIconAv", e->HpIconAv, 100},      {"Enemy_Power", e->Enemy_Power, 100},
      {"Enemy_CriticalAdd", e->Enemy_CriticalAdd, 10}, {"Enemy_AttackValue", e->Enemy_AttackValue, 30},
      {"Enemy_Escape", e->Enemy_Escape, 20},     {"Enemy_ReverseValue", e->Enemy_ReverseValue, 0},
      {"Enemy_MissReverseValue", e->Enemy_MissReverseValue, 0}, {"Enemy_PiyoTime", e->Enemy_PiyoTime, 0},
      {"Enemy_Fake", e->Enemy_Fake, 0},          {"Enemy_Critical", e->Enemy_Critical, 0},
      {"Enemy_Double", e->Enemy_Double, 0},      {"EnemtTurnSpeed", e->EnemtTurnSpeed, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.field;
  // The built-in thresholds fall from 100 to 25, the reverse of the order the editor test loads,
  // and HpBand gives very different bands for the two.
  const std::vector<float> bands{100, 75, 50, 25};
  EXPECT_EQ(p->WaitHp, bands);
  EXPECT_EQ(e->WaitHp, bands);
  EXPECT_EQ(e->Enemy_PiyoDamage, (std::vector<float>{30, 30, 30, 30}));
  EXPECT_TRUE(p->Wait_A_n.empty());
  EXPECT_EQ(e->Start_A_n.AnimationClipName, nullptr);
}

TEST(FighterParamator, EditorFieldsFillNumbersAndAnimationTables) {
  ScratchContent content;
  // The clips are written before the engine is built on the folder, and the scene names them by
  // file name without the extension.
  content.Write("anim/clips/E_Set0.json", R"({"length": 0.5})");
  content.Write("anim/clips/E_Set1.json", R"({"length": 0.5})");
  content.Write("anim/clips/E_Start.json", R"({"length": 1})");
  // The component sets only some of its fields, and each Set_A_n entry only some of its faces, so
  // one load shows both what is filled and what is left alone. The refs are paths from the scene's
  // root, through Enemy to its children.
  content.Scene(
      "S",
      {Camera(),
       {{"name", "Enemy"},
        {"components",
         {{{"type", "EnemyParamator"},
           {"Enemy_MAX_HP", 800},
           {"WaitHp", {25, 50, 75, 100}},
           {"Enemy_PiyoDamage", {40, 50, 60, 70}},
           {"EnemtTurnSpeed", 1.5},
           {"Start_A_n", {{"AnimationClipName", "E_Start"}}},
           {"Set_A_n",
            {{{"AnimationClipName", "E_Set0"}, {"face2", {{"ref", "Enemy/F2"}}}, {"face4", {{"ref", "Enemy/F4"}}}},
             {{"AnimationClipName", "E_Set1"}, {"face3", {{"ref", "Enemy/F3"}}}}}}}}},
        {"children", {{{"name", "F2"}}, {{"name", "F3"}}, {{"name", "F4"}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  GameObject* enemy = eng.world().Find("Enemy");
  auto* e = enemy->GetComponent<EnemyParamator>();
  EXPECT_EQ(e->Enemy_MAX_HP, 800);
  EXPECT_EQ(e->EnemtTurnSpeed, 1.5f);
  // The loaded list replaces the built-in four entries; appending would give eight.
  EXPECT_EQ(e->WaitHp, (std::vector<float>{25, 50, 75, 100}));
  EXPECT_EQ(e->Enemy_PiyoDamage, (std::vector<float>{40, 50, 60, 70}));
  EXPECT_EQ(e->Enemy_Power, 100);  // untouched fields keep their built-in values
  ASSERT_NE(e->Start_A_n.AnimationClipName, nullptr);
  EXPECT_EQ(e->Start_A_n.AnimationClipName->name, "E_Start");
  // Stops the test before the entries below are indexed in a table that is too short.
  ASSERT_EQ(e->Set_A_n.size(), 2u);
  EXPECT_EQ(e->Set_A_n[1].AnimationClipName->name, "E_Set1");
  EXPECT_EQ(e->Set_A_n[0].face2, enemy->FindChild("F2"));
  // A face the entry does not name stays null, so users of the table must expect gaps between
  // face2 and face4.
  EXPECT_EQ(e->Set_A_n[0].face3, nullptr);
  EXPECT_EQ(e->Set_A_n[0].face4, enemy->FindChild("F4"));
  EXPECT_EQ(e->Set_A_n[1].face3, enemy->FindChild("F3"));
}

// The first three thresholds are tried in order, each holding when hp is at or below that
// percentage of maxHp, and the first hit at index i gives band 3 - i. With the rising table 250 of
// 500 misses 125, meets 250 and gives band 2, while 376 misses even 375 and gives band 0. A
// maximum of 0 makes each threshold 0, so only hp 0 holds.
TEST(HpBand, FirstThresholdThatHoldsInIndexOrder) {
  const std::vector<float> rising{25, 50, 75, 100};
  const std::vector<float> builtIn{100, 75, 50, 25};
  struct Case {
    float hp, maxHp;
    const std::vector<float>* waitHp;
    int band;
  } cases[] = {
      {500, 500, &rising, 0}, {376, 500, &rising, 0}, {375, 500, &rising, 1}, {251, 500, &rising, 1},
      {250, 500, &rising, 2}, {126, 500, &rising, 2}, {125, 500, &rising, 3}, {0, 500, &rising, 3},
      // The built-in order holds the first test at full HP: band 3 from the start.
      {500, 500, &builtIn, 3}, {1, 500, &builtIn, 3},
      // The heroine before the tuning screen filled the stage's maximum: every threshold is 0.
      {500, 0, &builtIn, 0}, {0.5f, 0, &builtIn, 0}, {0, 0, &builtIn, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(HpBand(c.hp, c.maxHp, *c.waitHp), c.band) << c.hp << " of " << c.maxHp;
}

// A missing entry is not the same as a threshold of 0, which would hold at hp 0 and give band 3;
// the empty table gives band 0 there. In the last case a fourth threshold of 100 would hold at hp
// 1, yet the band is 0.
TEST(HpBand, MissingThresholdsNeverHoldAndTheFourthIsNeverRead) {
  struct Case {
    std::vector<float> waitHp;
    float hp;
    int band;
  } cases[] = {
      {{}, 0, 0},
      {{20}, 100, 3},
      {{20}, 101, 0},
      {{0, 60}, 300, 2},
      {{0, 0, 0, 100}, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HpBand(c.hp, 500, c.waitHp), c.band) << c.waitHp.size() << " entries, hp " << c.hp;
}

// Band b lights slot b - 1 and band 0 none, so two damage faces are never asked for together.
TEST(DamageFaces, EachBandShowsAtMostItsOwnSlot) {
  struct Case {
    int band;
    std::array<bool, 3> shown;
  } cases[] = {{0, {false, false, false}},
               {1, {true, false, false}},
               {2, {false, true, false}},
               {3, {false, false, true}}};
  for (const Case& c : cases) EXPECT_EQ(DamageFaceSlots(c.band), c.shown) << "band " << c.band;
  // At 20 % of its maximum with rising thresholds an opponent shows only face4 (slot 2).
  EXPECT_EQ(DamageFaceSlots(HpBand(100, 500, {25, 50, 75, 100})), (std::array<bool, 3>{false, false, true}));
}

// The draw is cut to a whole number and held to n - 1: 2.999 of 3 gives 2, and 3 would index one
// past the end but also gives 2. With a single entry both 0 and 1 pick index 0.
TEST(EntryPick, TruncatesAndADrawOfExactlyNPicksTheLast) {
  struct Case {
    float x;
    int n, index;
  } cases[] = {{0, 3, 0}, {0.999f, 3, 0}, {1, 3, 1}, {2.999f, 3, 2}, {3, 3, 2}, {1, 1, 0}, {0, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(PickEntryIndex(c.x, c.n), c.index) << c.x << " of " << c.n;
}

// Forced values are handed out in the order they were queued and arrive unscaled. 3.0 with three
// entries is the upper end and picks 2, and 1.7 with two entries is cut to 1.
TEST(EntryPick, DrawsFromZeroToNOnTheGivenStream) {
  Random r;
  r.Force(3.0f);
  r.Force(0.0f);
  r.Force(1.7f);
  EXPECT_EQ(RandomEntryIndex(r, 3), 2);
  EXPECT_EQ(RandomEntryIndex(r, 3), 0);
  EXPECT_EQ(RandomEntryIndex(r, 2), 1);
}

}  // namespace
}  // namespace orv
