/*
 * Declares both fighters' tunable fields, turns hit points into a band and the band into damage
 * faces, picks table entries, and checks the animation tables against the fighter's animator. Each
 * check gathers its single rows and lists into one vector of TableRow, which CheckRows then walks.
 * Flags on the rows carry the differences between the fighters, so the checking itself is shared.
 * Problems are appended as text and the check goes on, so one run can report several.
 */
#include "battle_view/fighter_paramator.h"

#include "platform/animator.h"
#include "services/content_contract.h"

namespace orv {

// Keys repeat the member names, and CheckAuthoredContent uses the same names in its messages. A
// new animation row has to be added in both places to be declared and checked.
void PlayerParamator::DeclareFields(Fields<PlayerParamator>& f) {
  using P = PlayerParamator;
  f.Add("Player_HP", &P::Player_HP)
      .Add("HpIconAv", &P::HpIconAv)
      .Add("Player_Power", &P::Player_Power)
      .Add("Player_CriticalAdd", &P::Player_CriticalAdd)
      .Add("WaitHp", &P::WaitHp)
      .Add("Binta_Power", &P::Binta_Power)
      .Add("AttackLowLimit", &P::AttackLowLimit)
      .Add("PlayerTurnSpeed", &P::PlayerTurnSpeed)
      .Add("Start_A_n", &P::Start_A_n)
      .Add("Wait_A_n", &P::Wait_A_n)
      .Add("Set_A_n", &P::Set_A_n)
      .Add("Attack_A_n", &P::Attack_A_n)
      .Add("SetC_A_n", &P::SetC_A_n)
      .Add("Critical_A_n", &P::Critical_A_n)
      .Add("Damage_A_n", &P::Damage_A_n)
      .Add("DamageC_A_n", &P::DamageC_A_n)
      .Add("Guard_A_n", &P::Guard_A_n)
      .Add("Piyo_A_n", &P::Piyo_A_n)
      .Add("Capture_A_n", &P::Capture_A_n)
      .Add("Set2_A_n", &P::Set2_A_n)
      .Add("RushL_A_n", &P::RushL_A_n)
      .Add("RushR_A_n", &P::RushR_A_n)
      .Add("Win_A_n", &P::Win_A_n)
      .Add("Dead_A_n", &P::Dead_A_n)
      .Add("RushEnd_A_n", &P::RushEnd_A_n)
      .Add("Miss_A_n", &P::Miss_A_n)
      .Add("SetEnd_A_n", &P::SetEnd_A_n)
      .Add("AttackEnd_A_n", &P::AttackEnd_A_n)
      .Add("WinRush_A_n", &P::WinRush_A_n);
}

void EnemyParamator::DeclareFields(Fields<EnemyParamator>& f) {
  using E = EnemyParamator;
  f.Add("Enemy_MAX_HP", &E::Enemy_MAX_HP)
      .Add("HpIconAv", &E::HpIconAv)
      .Add("Enemy_Power", &E::Enemy_Power)
      .Add("Enemy_CriticalAdd", &E::Enemy_CriticalAdd)
      .Add("Enemy_AttackValue", &E::Enemy_AttackValue)
      .Add("Enemy_Escape", &E::Enemy_Escape)
      .Add("Enemy_ReverseValue", &E::Enemy_ReverseValue)
      .Add("Enemy_MissReverseValue", &E::Enemy_MissReverseValue)
      .Add("Enemy_PiyoDamage", &E::Enemy_PiyoDamage)
      .Add("Enemy_PiyoTime", &E::Enemy_PiyoTime)
      .Add("Enemy_Fake", &E::Enemy_Fake)
      .Add("Enemy_Critical", &E::Enemy_Critical)
      .Add("Enemy_Double", &E::Enemy_Double)
      .Add("WaitHp", &E::WaitHp)
      .Add("EnemtTurnSpeed", &E::EnemtTurnSpeed)
      .Add("Start_A_n", &E::Start_A_n)
      .Add("Wait_A_n", &E::Wait_A_n)
      .Add("Set_A_n", &E::Set_A_n)
      .Add("Attack_A_n", &E::Attack_A_n)
      .Add("SetC_A_n", &E::SetC_A_n)
      .Add("Critical_A_n", &E::Critical_A_n)
      .Add("Damage_A_n", &E::Damage_A_n)
      .Add("DamageC_A_n", &E::DamageC_A_n)
      .Add("Guard_A_n", &E::Guard_A_n)
      .Add("Piyo_A_n", &E::Piyo_A_n)
      .Add("Capture_A_n", &E::Capture_A_n)
      .Add("Set2_A_n", &E::Set2_A_n)
      .Add("RushL_A_n", &E::RushL_A_n)
      .Add("RushR_A_n", &E::RushR_A_n)
      .Add("PreSet_A_n", &E::PreSet_A_n)
      .Add("Win_A_n", &E::Win_A_n)
      .Add("Dead_A_n", &E::Dead_A_n)
      .Add("RushEnd_A_n", &E::RushEnd_A_n)
      .Add("Fake_A_n", &E::Fake_A_n)
      .Add("Attack_Double1_n", &E::Attack_Double1_n)
      .Add("Attack_Double2_n", &E::Attack_Double2_n)
      .Add("Miss_A_n", &E::Miss_A_n)
      .Add("SetEnd_A_n", &E::SetEnd_A_n)
      .Add("AttackEnd_A_n", &E::AttackEnd_A_n)
      .Add("TodomeLose_A_n", &E::TodomeLose_A_n);
}

// With maxHp 200 and waitHp {25, 50, 75}, HP 50 gives band 3, HP 90 fails 50 but meets 100 and
// gives band 2, and HP 160 gives band 0. The thresholds are percentages of maxHp, and a value
// equal to one counts as reaching it.
int HpBand(float hp, float maxHp, const std::vector<float>& waitHp) {
  // Tested in index order, so the first threshold that holds wins even when a later,
  // lower one would hold too.
  static constexpr int kBandOf[3] = {3, 2, 1};
  // Entries past the third are ignored, and a shorter list leaves out the milder bands.
  for (size_t i = 0; i < 3 && i < waitHp.size(); ++i)
    if (hp <= maxHp * waitHp[i] / 100) return kBandOf[i];
  return 0;
}

// Band 2 gives {false, true, false}. A band outside 1 to 3 shows no face, and the test also keeps
// band - 1 from wrapping when band 0 is cast to size_t.
std::array<bool, 3> DamageFaceSlots(int band) {
  std::array<bool, 3> shown{};
  if (band >= 1 && band <= 3) shown[size_t(band - 1)] = true;
  return shown;
}

// With n = 3, x 2.9 gives 2, x 3.0 is pulled back from 3 to 2, and x -1.5 ends at 0.
int PickEntryIndex(float x, int n) {
  int i = int(x);  // toward zero
  if (i > n - 1) i = n - 1;
  // Comes after the upper limit, so n = 0, which makes i -1, still returns 0. An empty list has no
  // entry 0, so the caller has to rule that out before indexing.
  if (i < 0) i = 0;
  return i;
}

// The draw is a float over 0 to n, so truncation gives each index an equal stretch, and a draw of
// exactly n falls to the last one.
int RandomEntryIndex(Random& r, int n) { return PickEntryIndex(r.Range(0, float(n)), n); }

// ---- content check ------------------------------------------------------------------------

namespace {

// One table row the battle may play: its clip must name a state of the fighter's animator;
// rows the battle plays need a clip, rows that load the damage faces need all three.
struct TableRow {
  std::string name;
  const AnimationBase* entry;
  bool played;
  bool faces;
};

// The needed argument is the shortest acceptable length, while played counts the leading rows that
// must have a clip. A list that is too short is reported, yet the rows it has are still added.
// Rows point into the list, so it must not be resized before CheckRows has run.
void AddList(std::vector<TableRow>& rows, std::vector<std::string>& problems, const char* name,
             const AnimationList& list, size_t needed, size_t played, bool faces) {
  if (list.size() < needed)
    problems.push_back(std::string(name) + ": " + std::to_string(list.size()) + " entries, the battle needs " +
                       std::to_string(needed));
  for (size_t i = 0; i < list.size(); ++i)
    rows.push_back({std::string(name) + " " + std::to_string(i), &list[i], i < played, faces});
}

void CheckRows(const Component& fighter, const std::vector<TableRow>& rows, std::vector<std::string>& problems) {
  const Animator* animator = fighter.GetComponentInChildren<Animator>();
  if (!animator) {
    // Without an animator no state can be looked up, so this one problem stands for all the rows.
    problems.push_back("no Animator on the fighter or its children");
    return;
  }
  for (const TableRow& row : rows) {
    const AnimationClip* clip = row.entry->AnimationClipName;
    if (!clip) {
      // A missing clip counts as a problem only for played rows. Either way the row ends here, so
      // its faces are not examined.
      if (row.played) problems.push_back(row.name + ": AnimationClipName not set");
      continue;
    }
    // Applies to unplayed rows too: a clip that is set must name a state of the animator.
    RequireState(problems, row.name, animator, clip->name);
    if (!row.faces) continue;
    const std::pair<const char*, const GameObject*> faces[] = {
        {"face2", row.entry->face2}, {"face3", row.entry->face3}, {"face4", row.entry->face4}};
    for (const auto& [face, obj] : faces) RequireSet(problems, row.name + " " + face, obj);
  }
}

}  // namespace

void PlayerParamator::CheckAuthoredContent(std::vector<std::string>& problems) const {
  std::vector<TableRow> rows;
  const std::pair<const char*, const AnimationBase*> played[] = {
      {"Start_A_n", &Start_A_n},     {"Set2_A_n", &Set2_A_n},       {"Critical_A_n", &Critical_A_n},
      {"Damage_A_n", &Damage_A_n},   {"DamageC_A_n", &DamageC_A_n}, {"Guard_A_n", &Guard_A_n},
      {"Capture_A_n", &Capture_A_n}, {"RushEnd_A_n", &RushEnd_A_n}, {"Win_A_n", &Win_A_n},
      {"Dead_A_n", &Dead_A_n},       {"WinRush_A_n", &WinRush_A_n}};
  for (const auto& [name, entry] : played) rows.push_back({name, entry, true, false});
  const std::pair<const char*, const AnimationBase*> unplayed[] = {{"SetC_A_n", &SetC_A_n},
                                                                   {"Piyo_A_n", &Piyo_A_n},
                                                                   {"Miss_A_n", &Miss_A_n},
                                                                   {"SetEnd_A_n", &SetEnd_A_n},
                                                                   {"AttackEnd_A_n", &AttackEnd_A_n}};
  for (const auto& [name, entry] : unplayed) rows.push_back({name, entry, false, false});
  // One idle per HP band; entry 0 of the wind-up and strike; rush slaps pick from 0..2.
  AddList(rows, problems, "Wait_A_n", Wait_A_n, 4, 4, false);
  AddList(rows, problems, "Set_A_n", Set_A_n, 1, 1, false);
  AddList(rows, problems, "Attack_A_n", Attack_A_n, 1, 1, false);
  AddList(rows, problems, "RushL_A_n", RushL_A_n, 3, 3, false);
  AddList(rows, problems, "RushR_A_n", RushR_A_n, 3, 3, false);
  CheckRows(*this, rows, problems);
}

void EnemyParamator::CheckAuthoredContent(std::vector<std::string>& problems) const {
  std::vector<TableRow> rows;
  // Rows played with the damage faces loaded (see BattleMain::PlayEnemy) and without.
  const std::pair<const char*, const AnimationBase*> withFaces[] = {
      {"PreSet_A_n", &PreSet_A_n}, {"Fake_A_n", &Fake_A_n},       {"SetC_A_n", &SetC_A_n},
      {"Set2_A_n", &Set2_A_n},     {"Critical_A_n", &Critical_A_n}, {"Guard_A_n", &Guard_A_n},
      {"Piyo_A_n", &Piyo_A_n},     {"Capture_A_n", &Capture_A_n}, {"SetEnd_A_n", &SetEnd_A_n},
      {"AttackEnd_A_n", &AttackEnd_A_n}, {"Win_A_n", &Win_A_n}};
  for (const auto& [name, entry] : withFaces) rows.push_back({name, entry, true, true});
  const std::pair<const char*, const AnimationBase*> plain[] = {
      {"Start_A_n", &Start_A_n},     {"Miss_A_n", &Miss_A_n},       {"Damage_A_n", &Damage_A_n},
      {"DamageC_A_n", &DamageC_A_n}, {"RushEnd_A_n", &RushEnd_A_n}, {"Dead_A_n", &Dead_A_n},
      {"TodomeLose_A_n", &TodomeLose_A_n}};
  for (const auto& [name, entry] : plain) rows.push_back({name, entry, true, false});
  AddList(rows, problems, "Wait_A_n", Wait_A_n, 4, 4, false);
  // Passing the list's own size as played makes every entry need a clip, however long the list is,
  // while needed still demands at least one. The attack and rush lists below do the same.
  AddList(rows, problems, "Set_A_n", Set_A_n, 1, Set_A_n.size(), true);
  AddList(rows, problems, "Attack_A_n", Attack_A_n, 1, Attack_A_n.size(), true);
  AddList(rows, problems, "RushL_A_n", RushL_A_n, 1, RushL_A_n.size(), false);
  AddList(rows, problems, "RushR_A_n", RushR_A_n, 1, RushR_A_n.size(), false);
  // Just entry 0 must have a clip, but the faces are required on each entry that has one.
  AddList(rows, problems, "Attack_Double1_n", Attack_Double1_n, 1, 1, true);
  // With needed and played both 0, this list may be empty or hold rows without clips; only clips
  // that are set get checked.
  AddList(rows, problems, "Attack_Double2_n", Attack_Double2_n, 0, 0, false);
  CheckRows(*this, rows, problems);
  // The finishing blow hides these by name.
  for (const char* face : {"face2_p", "face3_p", "face4_p", "face4_c"})
    if (!gameObject().FindChild(face)) problems.push_back(std::string("no face object \"") + face + "\"");
}

}  // namespace orv
