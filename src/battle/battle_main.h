#pragma once
// The battle of one stage. BattleMain builds the fighters and the background when the
// scene starts, runs the top-level machine (StageStatus) once per frame, hands each turn
// to a nested machine, drives both fighters' animators through small operations, and at
// the end writes the outcome into the run's state and loads the next story scene.
//
// The code is split by concern:
//   battle_main.cpp    set-up, the top-level machine, turn openings, end and routing
//   player_turn.cpp    the heroine's turn: swipe judging, damage, dodge and counter
//   enemy_turn.cpp     the opponent's turn: attack choice, guard, counter-slap
//   rush.cpp           dizziness, capture, rush slaps and the finishing blow
//   choreography.cpp   the fighter animation operations and checks, faces, trails
//   swipe_tools.cpp    touch sampling, swipe speed, trail curve and the crossing test
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/swipe_geometry.h"
#include "battle_view/fighter_paramator.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace orv {

class AudioControllor;
class ConsoleSc;
class EnemyParamator;
class FadeControllor;
class LineCalculateSc;
class LineTrailSc;
class PlayerParamator;
class PublicValeSc;
class ScoreControllor;
class UI_Contollor;

enum class STAGE_STATUS : int32_t {
  FIRSTSTAGE = 0,
  EARLYSTAGESET = 1,
  INIT_STAGE = 2,
  CHARACTER_IN_WAIT = 3,
  PLAYER_TURN_INIT = 4,
  PLAYER_TURN = 5,
  ENEMY_TURN_INIT = 6,
  ENEMY_TURN = 7,
  PLAYER_WIN = 8,
  PLAYER_WIN_RUSH = 9,
  PLAYER_LOSE = 10,
  GAME_ENDWAIT_WIN = 11,
  GAME_ENDWAIT_LOSE = 12,
  GAME_ENDWAIT = 13,
};

// The heroine's turn. Nothing enters PLAYER_WRONG, PLAYER_HEAVYDAMAGE,
// PLAYER_SPECIAL_ATTACK or PLAYER_NEXT_TURN; they are kept so the codes stay stable.
enum class P_TURN : int32_t {
  PLAYER_NOTOUCH = 0,
  PLAYER_SYIPE = 1,
  PLAYER_ATTACKCHECK = 2,
  PLAYER_SUCESS = 3,
  PLAYER_WRONG = 4,
  PLAYER_HEAVYDAMAGE = 5,
  PLAYER_CRITICAL = 6,
  PLAYER_SPECIAL_ATTACK = 7,
  PLAYER_AFTERWAIT = 8,
  PLAYER_NEXT_TURN = 9,
  PLAYER_MISS = 10,
  PLAYER_DAMAGE = 11,
  PLAYER_PIYO = 12,
  PLAYER_OUHUKU = 13,
  PLAYER_TODOME = 14,
  PLAYER_PRETODOME = 15,
};

// Swipe tracking during the opponent's turn.
enum class E_TURN_P : int32_t { PLAYER_NOTOUCH_E = 0, PLAYER_SYIPE_E = 1 };

// The heroine during the opponent's turn.
enum class PlayerMove_Status : int32_t {
  PLAYER_INPUT = 0,
  PLAYER_GURD = 1,
  PLAYER_DAMAGE = 2,
  PLAYER_REVATTACK = 3,
  PLAYER_ATTACKWAIT = 4,
};

// The opponent during its turn. Nothing enters ENEMY_DUBBLESET2 or ENEMY_DUBBLEATTACK2.
enum class EnemyMove_Status : int32_t {
  ENEMY_PRESET = 0,
  ENEMY_FAKE = 1,
  ENEMY_SET1_4 = 2,
  ENEMY_CRITICALSET = 3,
  ENEMY_DUBBLESET1 = 4,
  ENEMY_DUBBLESET2 = 5,
  ENEMY_ATTACK1_4 = 6,
  ENEMY_CRITICAL_ATTACK = 7,
  ENEMY_DUBBLEATTACK1 = 8,
  ENEMY_DUBBLEATTACK2 = 9,
  ENEMY_ATTACK_WAIT = 10,
  ENEMY_DAMAGE = 11,
};

// Swipe tracking during the rush and the finishing window.
enum class PlayerRush_Status : int32_t { P_RUSH_NOTOUCH = 0, P_RUSH_SWIPE = 1 };

class BattleMain : public Component {
 public:
  static constexpr int kTrailSlots = 50;
  static constexpr int kTrailPoints = swipe::kTrailPoints;
  // Trail pieces made ahead as the stage loads: more than a swipe or a rush has on
  // screen at once.
  static constexpr size_t kTrailCopies = 32;

  // ---- editor references -------------------------------------------------------------
  GameObject* AudioControl = nullptr;          // carries the scene's AudioControllor
  const Template* PlayerGo = nullptr;          // the heroine's fighter
  const Template* StageCharacter = nullptr;    // this stage's opponent
  const Template* StageBackGround = nullptr;   // states BG_rushOn, BG_rushWait, BG_rushOff
  Animator* GageAnime = nullptr;               // turn gauge: PlayerTurn, EnemyTurn, RushTurn
  UI_Contollor* UI_ContollorSC = nullptr;      // the HUD, for its entry status and the guide
  UI_Contollor* UIc = nullptr;                 // the HUD, for labels, messages and buttons
  ScoreControllor* scr = nullptr;
  ConsoleSc* PCon = nullptr;                   // the heroine's flower icons
  ConsoleSc* ECon = nullptr;                   // the opponent's flower icons
  const Template* TrailNew = nullptr;          // one swipe-trail piece (LineTrailSc)
  const Template* TrailBase = nullptr;         // debug marker at the hit segment's ends
  float HitSpeed = 30;                         // swipe speed threshold, display-width units
  int TooSlowSE = -1;                          // AudioControl's effect for the too-slow cue; -1 none

  // ---- taken at run time ---------------------------------------------------------------
  GameObject* Player_Object = nullptr;
  GameObject* EnemyObject = nullptr;
  Animator* PlayerAnimator = nullptr;
  Animator* EnemyAnimator = nullptr;
  Animator* BG_Ani = nullptr;
  PlayerParamator* PlayerPara = nullptr;
  EnemyParamator* EnemyPara = nullptr;
  LineCalculateSc* Lsc = nullptr;
  FadeControllor* Fdc = nullptr;
  PublicValeSc* Pvc = nullptr;
  AudioControllor* AdC = nullptr;
  EventSystem* ev = nullptr;
  GameObject* gobtn = nullptr;

  // ---- battle values ---------------------------------------------------------------------
  int StageNo = 0;
  float PlayerHitPoint = 0, EnemyHitPoint = 0;
  int Score = 0;
  float ScoreMulti = 0;
  float PlayerAttackDamage = 0, EnemyAttackDamage = 0;
  float PlayerIconValue = 0, PlayerAttackPower = 0, PlayerCriticalAdd = 0, PlayerTurnSpeed = 0,
        LowerAttackDamageLimit = 0;
  float EnemyIconValue = 0, EnemyAttackPower = 0, EnemyCriticalAdd = 0, EnemyEscape = 0, EnemyMissReverse = 0,
        EnemyFake = 0, EnemyCritical = 0, EnemyDubble = 0, EnemyTurnSpeed = 0;

  // ---- states ------------------------------------------------------------------------------
  STAGE_STATUS StageStatus = STAGE_STATUS::FIRSTSTAGE;
  P_TURN PlayerStatus = P_TURN::PLAYER_NOTOUCH;
  E_TURN_P PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
  PlayerMove_Status PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
  EnemyMove_Status EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
  PlayerRush_Status PlayerRStatus = PlayerRush_Status::P_RUSH_NOTOUCH;
  int EnemyAnimeChange = 0;  // opponent's pending animation: 0 idle, 1 attack-end, 2 wind-up-end
  int wl = 0;                // 1 once the win pose and the share button are shown
  bool piyo_flg = false;     // a rush is on: the gauge does not end the player turn
  float WaitTime = 0;        // seconds, finishing phases
  bool RushEnd_Flg = false;  // rush ended at 0 HP: the rush faces stay hidden
  bool FaceChange = false;   // the damage faces follow the opponent's HP after every frame

  // ---- swipe, rush and animation data ---------------------------------------------------------
  // A trail piece removes itself after half a second; the slot notices.
  struct TrailSlot {
    WeakObject object;
    LineTrailSc* trail = nullptr;
    LineTrailSc* get() const { return object ? trail : nullptr; }
  };

  Vec3 Dpos;                                    // the pointer's latest world position
  std::array<Vec3, 4> TouchList{};              // [0] this frame, [1] the frame before, ...
  // Where the pointer passed between TouchList[1] and [0] (neither included): motion
  // between two frames is part of the frame's step. Empty when it went straight.
  std::vector<Vec3> StepVia;
  std::array<Vec3, kTrailPoints> TrailPos{};
  std::array<Vec3, 2> HitLine_Hit{}, HitLine_Critical{}, HitLine_Out{};  // [0] start, [1] end
  std::array<TrailSlot, kTrailSlots> llsc{};
  int llscCount = 0;                            // the slot written last
  float lg = 0;                                 // this frame's step, display-width units
  float PlayerLength = 0;                       // sum of lg over the swipe's moving frames
  bool SpeedCheck = false;
  int ResultHit = 0, ResultOut = 0, ResultCritical = 0;
  float Critical_length = 0;                    // critical segment length factor
  int CriticalCount = 0;                        // criticals since the last failed swipe
  float piyo_count = 0;                         // landed damage this turn
  int EnemyAttackMode = 0;                      // 0 normal, 1 critical, 2 double, 3 feint
  int EnemyAttackR = 0;                         // entry picked by the last normal wind-up
  bool Player_Gurd_OK = false;
  int gurd_flg = 0;                             // this touch has guarded already
  int PlayerGurdMotion = 0;                     // the heroine is in her guard animation
  int EnemyAttackMotion = 0;                    // a strike is out, its blow unresolved
  int PlayerAnimeCount = 0;
  int EnemyAnimeCount = 0;                      // frames since the opponent's last animation
  float Ohhuku_Vec = 0;                         // direction of the last rush slap: +1 right, -1 left
  int BintaOk = 0;                              // rush slap this frame: 1 left, 2 right
  std::array<GameObject*, 3> EnemyFace{};       // face slots: face2, face3, face4

  // The too-slow cue, ours: a swipe of the heroine's turn that crosses her face slower
  // than the rule asks is told once, by a banner, a sound and a greyer trail. It changes
  // nothing the rules read.
  bool TooSlowTold = false;                     // this swipe has had its cue
  bool LastStepSlow = false;                    // the previous step, which this frame's trail piece draws

  // ---- engine hooks ------------------------------------------------------------------------
  void Awake() override;       // set-up
  void Update() override;      // the top-level machine
  void LateUpdate() override;  // the face change
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

  // ---- swipe tools ---------------------------------------------------------------------------
  Vec3 PointerWorld() const;
  Vec3 ScreenToWorld(Vec2 screen) const;
  void BeginTouch();
  void SampleTouch();
  void MeasureSwipe(float threshold);
  void EmitTrail();
  static float CrossZ(Vec3 v1, Vec3 v2);
  bool SwipeCrosses(const std::array<Vec3, 2>& segment) const;
  // This frame's step: TouchList[1] through StepVia to TouchList[0].
  swipe::Step FrameStep() const;
  static bool SamePoint(Vec3 a, Vec3 b);
  // Lsc.CariculateVector and a copy of the three segments.
  void CopySegments();

  // ---- turn machines -------------------------------------------------------------------------
  void StageSetUp();
  void PlayerTurnInit();
  void EnemyTurnInit();
  void PlayerTurnStep();
  // The heroine's turn, one function per state of PlayerStatus.
  void PlayerNoTouchStep();
  void PlayerSyipeStep();
  void PlayerAttackCheckStep();
  void PlayerSucessStep();
  void PlayerCriticalStep();
  void PlayerMissStep();
  void PlayerDamageStep();
  void PlayerAfterWaitStep();
  void EnemyTurnStep();
  // The opponent's turn, one function per state of PlayerStatus_E, PlayerMoveStatus and
  // EnemyMoveStatus, then the resolution of a strike that is out.
  void EnemyBeginSwipe();
  void EnemyNoTouchStep();
  void EnemySyipeStep();
  void EnemyPlayerInputStep();
  void EnemyPlayerGurdStep();
  void EnemyPlayerDamageStep();
  void EnemyPlayerRevAttackStep();
  void EnemyPlayerAttackWaitStep();
  void EnemyPreSetStep();
  void EnemyFakeStep();
  void EnemySet1_4Step();
  void EnemyCriticalSetStep();
  void EnemyDubbleSet1Step();
  void EnemyAttack1_4Step();
  void EnemyCriticalAttackStep();
  void EnemyDubbleAttack1Step();
  void EnemyAttackWaitStep();
  void EnemyDamageStep();
  // False when the blow felled the heroine: the frame ends there.
  bool EnemyStrikeResolve();
  bool TakeEnemyBlow();
  // True when this frame's press is on the shown share button (and started a share).
  bool ShareCheck();
  // After each moving step of the heroine's swipe: draws a slow step's trail piece thinner
  // and greyer, and tells the player, once a swipe, when a slow step crossed her face
  // where a fast one would have counted.
  void TellTooSlow();
  void GameEndRouting();

  // ---- dizziness, rush, finishing blow ----------------------------------------------------------
  bool Piyori();
  float GetPiyoDamage() const;
  void PlayerPiyoStep();
  void PlayerOuhukuStep();
  void PlayerPreTodomeStep();
  void PlayerTodomeStep();
  void HandTurnToOpponentAfterRush();

  // ---- fighter animation operations ------------------------------------------------------------
  void PlayerFlgReset();
  void PlayerSetStart();
  void PlayerSetSet();
  void PlayerSet2Set();
  void PlayerAttackSet();
  void PlayerCriticalSet();
  void PlayerDamageSet();
  void PlayerDamageCSet();
  void PlayerGuardSet();
  void PlayerWaitSet();
  void PlayerCaputureSet();
  void PlayerRushLSet();
  void PlayerRushRSet();
  void PlayerRushEndSet();
  void PlayerWinSet();
  void PlayerDeadSet();
  void PlayerWinRushSet();

  void EnemyFlgReset();
  void EnemySetStart();
  void EnemyWaitSet();
  void EnemyPreSetSet();
  void EnemyFakeSet();
  int EnemySetSet();
  void EnemyCriticalSet();
  void EnemyDubbleSet();
  void EnemyAttackSet(int r);
  void EnemyCrithicalAttackSet();
  void EnemyDubbleAttack1Set();
  void EnemyMissSet();
  void EnemyDamageSet();
  void EnemyCriticalDamageSet();
  void EnemyGurdSet();
  void EnemyRevAttackSet();
  void EnemyPiyoSet();
  void EnemyCaputureSet();
  void EnemyRushLSet();
  void EnemyRushRSet();
  void EnemyRushEndSet();
  void EnemySetEndSet();
  void EnemyAttackEndSet();
  void EnemyWinSet();
  void EnemyDeadSet();
  void EnemyTodomeDeadSet();

  bool End_PlayerTurn() const;
  bool PlayerTurnAnimeEndCheck() const;
  float EnemyTurnLastTime() const;
  bool PlayerAnimeEnd() const;
  bool EnemyAnimeEnd() const;
  float PlayerAnimeLastTime() const;

  void EnemyFaceChange();
  void EraseTrail();

  // HP bands of the two fighters (0 unhurt .. 3 badly hurt).
  int PlayerBand() const;
  int EnemyBand() const;

  static void DeclareFields(Fields<BattleMain>& f);

 private:
  // What the battle trace last reported.
  struct Traced {
    int status = -1;
    float playerHp = -1, enemyHp = -1;
    int score = -1;
  };
  enum class Faces { Keep, Load };
  enum class Name { Show, Preset, None };

  bool CheckReferences();
  void LeaveWithoutFighter();
  void TraceIfChanged();
  const AnimationBase* Entry(const AnimationList& list, int index, const char* what);
  void PlayPlayer(const AnimationBase* entry, bool resetFlags = true);
  // Requests the entry's state by name only, unless `restart`.
  void PlayEnemy(const AnimationBase* entry, Faces faces, int faceChange, Name name = Name::Show,
                 bool restart = false);
  void PlayGauge(const char* state, float speed);

  Traced traced_;
};

}  // namespace orv
