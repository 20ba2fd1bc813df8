// The fighters' animation operations. Every battle event plays one entry of a fighter's
// animation table, shows the state's name on the fighter's debug label and keeps the
// flags the turn machines read. The checks tell whether a fighter's or the gauge's
// animation has played through. The opponent's damage faces follow its HP after every
// frame while the face change is on.
#include "battle/battle_main.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/line_trail_sc.h"
#include "battle_view/ui_contollor.h"
#include "platform/world.h"
#include "services/public_vale_sc.h"

namespace orv {

namespace {
constexpr int kKeep = -1;  // leave FaceChange as it is

// The heroine's rush lists are picked from their first three entries whatever their length.
constexpr int kPlayerRushChoices = 3;

float NormalizedTime(const Animator* a) { return a ? a->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.f; }
}  // namespace

// A list too short for the index asked (content that breaks the tables' minimum
// lengths) plays nothing and says so, instead of reading past the list.
const AnimationBase* BattleMain::Entry(const AnimationList& list, int index, const char* what) {
  if (index >= 0 && size_t(index) < list.size()) return &list[size_t(index)];
  world().Log(std::string("BattleMain: no entry ") + std::to_string(index) + " in " + what);
  return nullptr;
}

void BattleMain::PlayPlayer(const AnimationBase* entry, bool resetFlags) {
  if (resetFlags) PlayerFlgReset();
  if (!entry || !entry->AnimationClipName) return;
  const std::string& state = entry->AnimationClipName->name;
  PlayerAnimator->Play(state, 0, 0);
  UIc->SetTextP(state);
}

void BattleMain::PlayEnemy(const AnimationBase* entry, Faces faces, int faceChange, Name name, bool restart) {
  EnemyFlgReset();
  if (!entry || !entry->AnimationClipName) return;
  const std::string& state = entry->AnimationClipName->name;
  if (restart) EnemyAnimator->Play(state, 0, 0);
  else EnemyAnimator->Play(state);
  if (name == Name::Show) UIc->SetTextE(state);
  else if (name == Name::Preset) UIc->SetTextE("preset!!!!!!");
  if (faces == Faces::Load) EnemyFace = {entry->face2, entry->face3, entry->face4};
  if (faceChange != kKeep) FaceChange = faceChange == 1;
}

// Her bands are measured against the stage's entry of the tuning arrays. Only the tuning
// panel fills that entry; in a run that never opened it the entry is 0, every threshold
// would be 0 and she would never look hurt, so her starting HP of the stage stands in.
int BattleMain::PlayerBand() const {
  const std::vector<float>& hp = Pvc->PlayerHP;
  float maxHp = StageNo >= 0 && size_t(StageNo) < hp.size() ? hp[size_t(StageNo)] : 0.f;
  if (maxHp <= 0) maxHp = PlayerPara->Player_HP;
  return HpBand(PlayerHitPoint, maxHp, PlayerPara->WaitHp);
}

int BattleMain::EnemyBand() const { return HpBand(EnemyHitPoint, EnemyPara->Enemy_MAX_HP, EnemyPara->WaitHp); }

// ---- the heroine -------------------------------------------------------------------------

void BattleMain::PlayerFlgReset() { PlayerGurdMotion = 0; }
void BattleMain::PlayerSetStart() { PlayPlayer(&PlayerPara->Start_A_n, false); }
void BattleMain::PlayerSetSet() { PlayPlayer(Entry(PlayerPara->Set_A_n, 0, "Set_A_n")); }
void BattleMain::PlayerSet2Set() { PlayPlayer(&PlayerPara->Set2_A_n); }
void BattleMain::PlayerAttackSet() { PlayPlayer(Entry(PlayerPara->Attack_A_n, 0, "Attack_A_n")); }
void BattleMain::PlayerCriticalSet() { PlayPlayer(&PlayerPara->Critical_A_n); }
void BattleMain::PlayerDamageSet() { PlayPlayer(&PlayerPara->Damage_A_n); }
void BattleMain::PlayerDamageCSet() { PlayPlayer(&PlayerPara->DamageC_A_n); }
void BattleMain::PlayerGuardSet() {
  PlayPlayer(&PlayerPara->Guard_A_n);
  PlayerGurdMotion = 1;
}
void BattleMain::PlayerWaitSet() { PlayPlayer(Entry(PlayerPara->Wait_A_n, PlayerBand(), "Wait_A_n")); }
void BattleMain::PlayerCaputureSet() { PlayPlayer(&PlayerPara->Capture_A_n); }
void BattleMain::PlayerRushLSet() {
  int i = RandomEntryIndex(world().rules(), kPlayerRushChoices);
  PlayPlayer(Entry(PlayerPara->RushL_A_n, i, "RushL_A_n"));
}
void BattleMain::PlayerRushRSet() {
  int i = RandomEntryIndex(world().rules(), kPlayerRushChoices);
  PlayPlayer(Entry(PlayerPara->RushR_A_n, i, "RushR_A_n"));
}
void BattleMain::PlayerRushEndSet() { PlayPlayer(&PlayerPara->RushEnd_A_n); }
void BattleMain::PlayerWinSet() { PlayPlayer(&PlayerPara->Win_A_n); }
void BattleMain::PlayerDeadSet() { PlayPlayer(&PlayerPara->Dead_A_n); }
void BattleMain::PlayerWinRushSet() { PlayPlayer(&PlayerPara->WinRush_A_n); }

// ---- the opponent --------------------------------------------------------------------------

void BattleMain::EnemyFlgReset() {
  EnemyAttackMotion = 0;
  EnemyAnimeCount = 0;
}
void BattleMain::EnemySetStart() { PlayEnemy(&EnemyPara->Start_A_n, Faces::Keep, 0); }
void BattleMain::EnemyWaitSet() {
  int band = EnemyBand();
  // The unhurt idle restarts; the others keep running when already playing.
  PlayEnemy(Entry(EnemyPara->Wait_A_n, band, "Wait_A_n"), Faces::Keep, 0, Name::Show, band == 0);
}
void BattleMain::EnemyPreSetSet() { PlayEnemy(&EnemyPara->PreSet_A_n, Faces::Load, 1, Name::Preset); }
void BattleMain::EnemyFakeSet() { PlayEnemy(&EnemyPara->Fake_A_n, Faces::Load, 1); }
int BattleMain::EnemySetSet() {
  int i = RandomEntryIndex(world().rules(), int(EnemyPara->Set_A_n.size()));
  PlayEnemy(Entry(EnemyPara->Set_A_n, i, "Set_A_n"), Faces::Load, 1);
  return i;
}
void BattleMain::EnemyCriticalSet() { PlayEnemy(&EnemyPara->SetC_A_n, Faces::Load, 1); }
void BattleMain::EnemyDubbleSet() { PlayEnemy(&EnemyPara->Set2_A_n, Faces::Load, 1); }
void BattleMain::EnemyAttackSet(int r) {
  // The strike follows the wind-up's pick only when the two lists pair up.
  int i = EnemyPara->Attack_A_n.size() == EnemyPara->Set_A_n.size() ? r : 0;
  PlayEnemy(Entry(EnemyPara->Attack_A_n, i, "Attack_A_n"), Faces::Load, 1);
  EnemyAttackMotion = 1;
}
void BattleMain::EnemyCrithicalAttackSet() {
  PlayEnemy(&EnemyPara->Critical_A_n, Faces::Load, 1);
  EnemyAttackMotion = 1;
}
void BattleMain::EnemyDubbleAttack1Set() {
  PlayEnemy(Entry(EnemyPara->Attack_Double1_n, 0, "Attack_Double1_n"), Faces::Load, 1, Name::None);
  EnemyAttackMotion = 1;
}
void BattleMain::EnemyMissSet() { PlayEnemy(&EnemyPara->Miss_A_n, Faces::Keep, kKeep); }
void BattleMain::EnemyDamageSet() { PlayEnemy(&EnemyPara->Damage_A_n, Faces::Keep, 0); }
void BattleMain::EnemyCriticalDamageSet() { PlayEnemy(&EnemyPara->DamageC_A_n, Faces::Keep, 0); }
void BattleMain::EnemyGurdSet() { PlayEnemy(&EnemyPara->Guard_A_n, Faces::Load, 1); }
void BattleMain::EnemyRevAttackSet() { PlayEnemy(Entry(EnemyPara->Attack_A_n, 0, "Attack_A_n"), Faces::Load, 1); }
void BattleMain::EnemyPiyoSet() { PlayEnemy(&EnemyPara->Piyo_A_n, Faces::Load, 1); }
void BattleMain::EnemyCaputureSet() { PlayEnemy(&EnemyPara->Capture_A_n, Faces::Load, 1); }
void BattleMain::EnemyRushLSet() {
  int i = RandomEntryIndex(world().rules(), int(EnemyPara->RushL_A_n.size()));
  PlayEnemy(Entry(EnemyPara->RushL_A_n, i, "RushL_A_n"), Faces::Keep, 0);
}
void BattleMain::EnemyRushRSet() {
  int i = RandomEntryIndex(world().rules(), int(EnemyPara->RushR_A_n.size()));
  PlayEnemy(Entry(EnemyPara->RushR_A_n, i, "RushR_A_n"), Faces::Keep, 0);
}
void BattleMain::EnemyRushEndSet() {
  PlayEnemy(&EnemyPara->RushEnd_A_n, Faces::Keep, 1);
  RushEnd_Flg = true;
}
void BattleMain::EnemySetEndSet() { PlayEnemy(&EnemyPara->SetEnd_A_n, Faces::Load, 1); }
void BattleMain::EnemyAttackEndSet() { PlayEnemy(&EnemyPara->AttackEnd_A_n, Faces::Load, 1); }
void BattleMain::EnemyWinSet() { PlayEnemy(&EnemyPara->Win_A_n, Faces::Load, 1); }
void BattleMain::EnemyDeadSet() { PlayEnemy(&EnemyPara->Dead_A_n, Faces::Keep, 0); }
void BattleMain::EnemyTodomeDeadSet() { PlayEnemy(&EnemyPara->TodomeLose_A_n, Faces::Keep, 1); }

// ---- checks --------------------------------------------------------------------------------

bool BattleMain::End_PlayerTurn() const { return NormalizedTime(GageAnime) > 1; }
bool BattleMain::PlayerTurnAnimeEndCheck() const { return NormalizedTime(GageAnime) > 1; }
float BattleMain::EnemyTurnLastTime() const { return NormalizedTime(GageAnime); }
bool BattleMain::PlayerAnimeEnd() const { return NormalizedTime(PlayerAnimator) >= 1; }
bool BattleMain::EnemyAnimeEnd() const { return NormalizedTime(EnemyAnimator) >= 1; }
float BattleMain::PlayerAnimeLastTime() const { return NormalizedTime(PlayerAnimator); }

// ---- faces and trails ------------------------------------------------------------------------

void BattleMain::EnemyFaceChange() {
  if (RushEnd_Flg) {
    for (const char* name : {"face2_p", "face3_p", "face4_p", "face4_c"})
      if (GameObject* face = world().Find(name)) face->SetActive(false);
    return;
  }
  std::array<bool, 3> shown = DamageFaceSlots(EnemyBand());
  for (size_t i = 0; i < EnemyFace.size(); ++i)
    if (EnemyFace[i]) EnemyFace[i]->SetActive(shown[i]);
}

void BattleMain::EraseTrail() {
  for (TrailSlot& slot : llsc)
    if (GameObject* piece = slot.object.get()) world().Destroy(piece);
}

}  // namespace orv
