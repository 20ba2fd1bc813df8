// Set-up, the top-level battle machine, the turn openings, the end of the battle and the
// routing to the next story scene.
#include "battle/battle_main.h"

#include <cmath>

#include "battle_view/console_sc.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/line_calculate_sc.h"
#include "battle_view/score_controllor.h"
#include "battle_view/ui_contollor.h"
#include "platform/world.h"
#include "services/animation_event.h"
#include "services/audio_controllor.h"
#include "services/content_contract.h"
#include "services/fade_controllor.h"
#include "services/public_vale_sc.h"
#include "services/share_controllor.h"
#include "services/start_up.h"
#include "texts/script_data.h"

namespace orv {

// The names bound here are those a scene can fill. TrailBase, HitSpeed and TooSlowSE are the ones
// CheckReferences does not demand: the marker may stay null, and the two numbers have defaults in
// the header.
void BattleMain::DeclareFields(Fields<BattleMain>& f) {
  using B = BattleMain;
  f.Add("AudioControl", &B::AudioControl).Add("PlayerGo", &B::PlayerGo).Add("StageCharacter", &B::StageCharacter);
  f.Add("StageBackGround", &B::StageBackGround).Add("GageAnime", &B::GageAnime);
  f.Add("UI_ContollorSC", &B::UI_ContollorSC).Add("UIc", &B::UIc).Add("scr", &B::scr);
  f.Add("PCon", &B::PCon).Add("ECon", &B::ECon).Add("TrailNew", &B::TrailNew).Add("TrailBase", &B::TrailBase);
  f.Add("HitSpeed", &B::HitSpeed).Add("TooSlowSE", &B::TooSlowSE);
}

namespace {
// Hands the scene's audio object to a fighter's animation hooks.
void GiveAudio(GameObject* fighter, GameObject* audio) {
  // A fighter whose children carry no AnimationEvent is left as it is; the audio object is handed
  // over only where hooks exist.
  if (auto* hooks = fighter->GetComponentInChildren<AnimationEvent>()) hooks->AdcObj = audio;
}
}  // namespace

// A battle scene must provide every reference; one that does not is named in the log and
// the battle stays still instead of failing later in the middle of a turn.
bool BattleMain::CheckReferences() {
  // Gathers all the gaps before reporting, so one log line names everything to set. With scr and
  // ECon null the text becomes "scr, ECon": the separator is added only once something is already
  // in the string.
  std::string missing;
  auto need = [&missing](const void* p, const char* name) {
    if (!p) missing += std::string(missing.empty() ? "" : ", ") + name;
  };
  need(AudioControl, "AudioControl");
  need(PlayerGo, "PlayerGo");
  need(StageCharacter, "StageCharacter");
  need(StageBackGround, "StageBackGround");
  need(GageAnime, "GageAnime");
  need(UI_ContollorSC, "UI_ContollorSC");
  need(UIc, "UIc");
  need(scr, "scr");
  need(PCon, "PCon");
  need(ECon, "ECon");
  need(TrailNew, "TrailNew");
  // These two come from StartUp rather than from the scene, but Awake dereferences both to get the
  // fade and the run's state, so they are checked with the rest.
  need(StartUp::FSc, "the persistent FadeScreen");
  need(StartUp::PV, "the persistent PublicValue");
  if (missing.empty()) return true;
  world().LogError("BattleMain: " + gameObject().name + " lacks " + missing + "; the battle does not start");
  // Besides stopping this component, the cleared flag is what BattleBot's FindBattle tests, so the
  // autoplay does not take a refused battle for a running one.
  enabled = false;
  return false;
}

// Called when an Instantiate returns null, from Awake or StageSetUp. Both return at once
// afterwards, because the code below the call would use the object that was not made.
void BattleMain::LeaveWithoutFighter() {
  // A copy whose content is broken (the world has logged which): no battle to play.
  enabled = false;
  world().LoadScene("TitleScene");
}

// The arrays are cleared first and the references checked next, since everything after the check
// dereferences them. Only the heroine is built here; the opponent and background wait for
// StageSetUp in the first Update.
void BattleMain::Awake() {
  TouchList.fill({});
  HitLine_Hit.fill({});
  HitLine_Critical.fill({});
  HitLine_Out.fill({});
  TrailPos.fill({});
  EnemyFace.fill(nullptr);
  if (!CheckReferences()) return;
  // A swipe leaves a trail piece a frame: the pieces are made now, as the stage loads.
  world().PrepareCopies(TrailNew, kTrailCopies);
  GameObject* parent = gameObject().transform.parent();
  // Room for the pieces on top of the children already there: a parent with 5 children reserves
  // 37, so adding trail pieces in mid-swipe need not grow the list.
  if (parent) parent->transform.ReserveChildren(parent->transform.children().size() + kTrailCopies);

  // Replaces the header's default, FIRSTSTAGE. Without this the machine would go straight to the
  // fade and pass StageSetUp by, leaving the opponent and the fighters' values unset.
  StageStatus = STAGE_STATUS::INIT_STAGE;
  Player_Object = world().Instantiate(PlayerGo, parent);
  if (!Player_Object) return LeaveWithoutFighter();
  PlayerAnimator = Player_Object->GetComponentInChildren<Animator>();
  GiveAudio(Player_Object, AudioControl);
  UIc->SetTextP("-------");
  UIc->SetTextE("-------");
  Fdc = StartUp::FSc->GetComponent<FadeControllor>();
  Pvc = StartUp::PV->GetComponent<PublicValeSc>();
  AdC = AudioControl->GetComponent<AudioControllor>();
  GageAnime->speed = 1;
  // The battle counts on from the run's total in its own copy. Update writes it back only in
  // GAME_ENDWAIT_WIN, so a lost battle leaves the run's score as it was here.
  Score = Pvc->Score;
  llscCount = 0;
  UIc->SetMesSpeed(0);
  wl = 0;
  UIc->TweetButtonSet(false);
  ev = world().eventSystem();
  world().services().Analytics("level_start", Pvc->StageCount);
  TraceIfChanged();
}

// Needs Player_Object, Pvc and AdC from Awake. StageStatus moves on only after both the background
// and the opponent exist; on a failure it stays at INIT_STAGE and the component is disabled.
void BattleMain::StageSetUp() {
  GameObject* parent = gameObject().transform.parent();
  StageNo = Pvc->StageCount;
  UI_ContollorSC->SetStatus(UI_STATUS::STAGE_IN);
  GameObject* bg = world().Instantiate(StageBackGround, parent);
  if (!bg) return LeaveWithoutFighter();
  BG_Ani = bg->GetComponentInChildren<Animator>();
  PlayerPara = Player_Object->GetComponent<PlayerParamator>();
  EnemyObject = world().Instantiate(StageCharacter, Vec3{-400, -240, 0}, 0, parent);
  if (!EnemyObject) return LeaveWithoutFighter();
  EnemyPara = EnemyObject->GetComponent<EnemyParamator>();
  Lsc = EnemyObject->GetComponent<LineCalculateSc>();
  EnemyAnimator = EnemyObject->GetComponentInChildren<Animator>();
  GiveAudio(EnemyObject, AudioControl);
  StageStatus = STAGE_STATUS::FIRSTSTAGE;

  // From here on the battle works on its own copies of the fighters' numbers. Changing a paramator
  // component later has no effect on these fields.
  PlayerHitPoint = PlayerPara->Player_HP;
  PlayerIconValue = PlayerPara->HpIconAv;
  PlayerAttackPower = PlayerPara->Player_Power;
  PlayerCriticalAdd = PlayerPara->Player_CriticalAdd;
  PlayerTurnSpeed = PlayerPara->PlayerTurnSpeed;
  LowerAttackDamageLimit = PlayerPara->AttackLowLimit;
  EnemyHitPoint = EnemyPara->Enemy_MAX_HP;
  EnemyIconValue = EnemyPara->HpIconAv;
  EnemyAttackPower = EnemyPara->Enemy_Power;
  EnemyCriticalAdd = EnemyPara->Enemy_CriticalAdd;
  EnemyEscape = EnemyPara->Enemy_Escape;
  EnemyMissReverse = EnemyPara->Enemy_MissReverseValue;
  EnemyFake = EnemyPara->Enemy_Fake;
  EnemyCritical = EnemyPara->Enemy_Critical;
  EnemyDubble = EnemyPara->Enemy_Double;
  EnemyTurnSpeed = EnemyPara->EnemtTurnSpeed;

  UIc->SetTextHpP(PlayerHitPoint);
  UIc->SetTextHpE(EnemyHitPoint);
  UIc->SetTextPowP(0);
  UIc->SetTextPowE(0);
  ScoreMulti = 1;
  scr->SetScore(Score);
  AdC->SetBGM(0, true);
  PlayerSetStart();
  EnemySetStart();
  // Zero sends the first PlayerTurnInit to the default branch of its switch, which puts the
  // opponent in its waiting animation.
  EnemyAnimeChange = 0;
  RushEnd_Flg = false;
  ScriptDataSystemCV::Init();
}

// Lasts one frame: it sets StageStatus to PLAYER_TURN itself, and PlayerTurnStep first runs in the
// next Update.
void BattleMain::PlayerTurnInit() {
  UI_ContollorSC->SetGuideMessage(GUID_MESSAGE::HIPPATAKE);
  StageStatus = STAGE_STATUS::PLAYER_TURN;
  PlayerStatus = P_TURN::PLAYER_NOTOUCH;
  ResultHit = ResultOut = ResultCritical = 0;
  Critical_length = 1.0f;
  PlayGauge("PlayerTurn", PlayerTurnSpeed);
  PlayerSetSet();
  // EnemyAnimeChange was set as the opponent's turn ran out. It is not cleared here, because
  // Update needs it during PLAYER_TURN to know that a leftover animation must still give way to
  // the waiting one.
  switch (EnemyAnimeChange) {
    case 2: EnemySetEndSet(); break;
    case 1: EnemyAttackEndSet(); break;
    default: EnemyWaitSet(); break;
  }
  UIc->SetTextAttackP("------");
  UIc->SetTextAttackE("------");
  CriticalCount = 0;
  piyo_count = 0;
  // Lets the gauge end the turn again; while the flag is set, Update does not even ask whether the
  // turn is over.
  piyo_flg = false;
}

void BattleMain::EnemyTurnInit() {
  UI_ContollorSC->SetGuideMessage(GUID_MESSAGE::SAKERO);
  PlayerWaitSet();
  EnemyPreSetSet();
  StageStatus = STAGE_STATUS::ENEMY_TURN;
  ResultHit = ResultOut = ResultCritical = 0;
  EnemyAttackMode = 0;
  PlayGauge("EnemyTurn", EnemyTurnSpeed);
  UIc->SetTextAttackP("------");
  UIc->SetTextAttackE("------");
  PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
  EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
}

// The speed is set on every call because it stays with the animator, not with the state: each turn
// has its own speed, and the endings freeze the gauge at 0.
void BattleMain::PlayGauge(const char* state, float speed) {
  GageAnime->Play(state);
  GageAnime->speed = speed;
}

// One state runs per frame, and a new StageStatus takes effect in the next one. That is why waits
// are split in two, such as FIRSTSTAGE starting the fade and EARLYSTAGESET polling for its end.
// The trace comes after the switch, so it sees the values the frame ended with.
void BattleMain::Update() {
  switch (StageStatus) {
    case STAGE_STATUS::INIT_STAGE:
      StageSetUp();
      break;
    case STAGE_STATUS::FIRSTSTAGE:
      Fdc->SetFade(0);
      StageStatus = STAGE_STATUS::EARLYSTAGESET;
      break;
    case STAGE_STATUS::EARLYSTAGESET:
      if (Fdc->GetFadeEnd()) {
        UI_ContollorSC->SetStatus(UI_STATUS::STAGE_START);
        StageStatus = STAGE_STATUS::CHARACTER_IN_WAIT;
      }
      break;
    case STAGE_STATUS::CHARACTER_IN_WAIT:
      if (UI_ContollorSC->GetStatus()) {
        PCon->Icon_Init(PlayerIconValue, PlayerHitPoint);
        ECon->Icon_Init(EnemyIconValue, EnemyHitPoint);
        StageStatus = STAGE_STATUS::PLAYER_TURN_INIT;
      }
      break;
    case STAGE_STATUS::PLAYER_TURN_INIT:
      PlayerTurnInit();
      break;
    case STAGE_STATUS::PLAYER_TURN:
      // The break skips PlayerTurnStep, so a swipe is not judged in the frame the turn runs out.
      if (!piyo_flg && End_PlayerTurn()) {
        UIc->SetTextAttackP("------");
        UIc->SetTextAttackE("------");
        UIc->TapButtonESet();
        StageStatus = STAGE_STATUS::ENEMY_TURN_INIT;
        break;
      }
      // Once the leftover animation has played, the opponent goes to waiting and the zero keeps
      // this from restarting it each frame.
      if (EnemyAnimeChange != 0 && EnemyAnimeEnd()) {
        EnemyWaitSet();
        EnemyAnimeChange = 0;
      }
      PlayerTurnStep();
      break;
    case STAGE_STATUS::ENEMY_TURN_INIT:
      EnemyTurnInit();
      break;
    case STAGE_STATUS::ENEMY_TURN:
      if (End_PlayerTurn()) {
        UIc->SetTextAttackE("-------");
        // An opponent caught mid-action finishes it at the start of the heroine's turn.
        if (EnemyMoveStatus == EnemyMove_Status::ENEMY_PRESET) EnemyAnimeChange = 2;
        else if (EnemyMoveStatus == EnemyMove_Status::ENEMY_ATTACK_WAIT) EnemyAnimeChange = 1;
        else EnemyAnimeChange = 0;
        StageStatus = STAGE_STATUS::PLAYER_TURN_INIT;
        break;
      }
      EnemyTurnStep();
      break;
    case STAGE_STATUS::PLAYER_WIN:
      GageAnime->speed = 0;
      PlayerWinSet();
      EnemyDeadSet();
      UIc->SetMesWin();
      AdC->StopBGM();
      Pvc->Win_Character = 0;
      Pvc->DemoNo = 1;
      // Marks the win pose as already shown, so GAME_ENDWAIT_WIN does not play it a second time.
      // The rush ending sets 0 instead, which leaves the pose and the share button to that state.
      wl = 1;
      UIc->TweetButtonSet(true);
      StageStatus = STAGE_STATUS::GAME_ENDWAIT_WIN;
      break;
    case STAGE_STATUS::PLAYER_WIN_RUSH:
      // The heroine keeps the pose of the finishing swipe; her win pose follows later.
      GageAnime->speed = 0;
      EnemyTodomeDeadSet();
      wl = 0;
      UIc->SetMesWin();
      AdC->StopBGM();
      Pvc->DemoNo = 1;
      StageStatus = STAGE_STATUS::GAME_ENDWAIT_WIN;
      break;
    case STAGE_STATUS::PLAYER_LOSE:
      GageAnime->speed = 0;
      PlayerDeadSet();
      EnemyWinSet();
      AdC->StopBGM();
      UIc->SetMesLose();
      Pvc->DemoNo = 2;
      UIc->TweetButtonSet(true);
      StageStatus = STAGE_STATUS::GAME_ENDWAIT_LOSE;
      break;
    case STAGE_STATUS::GAME_ENDWAIT_WIN:
      if (PlayerAnimeEnd() && wl == 0) {
        PlayerWinSet();
        UIc->TweetButtonSet(true);
        wl = 1;
      }
      // The run's score takes this battle's gains once the opponent's fall has played.
      if (EnemyAnimeEnd()) {
        Pvc->Score = Score;
        StageStatus = STAGE_STATUS::GAME_ENDWAIT;
      }
      ShareCheck();
      break;
    case STAGE_STATUS::GAME_ENDWAIT_LOSE:
      if (PlayerAnimeEnd()) StageStatus = STAGE_STATUS::GAME_ENDWAIT;
      ShareCheck();
      break;
    case STAGE_STATUS::GAME_ENDWAIT:
      // The share button works for as long as it is shown: a press on it shares and is
      // not the tap that leaves the battle.
      if (ShareCheck()) break;
      // Takes a fresh press, not a held one, so a finger still down from the last swipe does not
      // leave the battle, and only once the HUD's message check passes.
      if (UIc->MS_AnimeLastCheck() && world().input().GetMouseButtonDown(0)) GameEndRouting();
      break;
  }
  TraceIfChanged();
}

void BattleMain::LateUpdate() {
  if (FaceChange) EnemyFaceChange();
}

// Tests the button as held, not just pressed, so it can catch the press in a later frame, once the
// event system has made its selection.
bool BattleMain::ShareCheck() {
  if (!world().input().GetMouseButton(0)) return false;
  if (!ev) ev = world().eventSystem();
  gobtn = ev ? ev->currentSelectedGameObject() : nullptr;
  // The selection outlives the press; once hidden, the button has been used.
  if (!gobtn || gobtn->tag != "Tweet_BTN" || !gobtn->activeInHierarchy()) return false;
  // Hiding the button makes the activeInHierarchy test fail from then on, so one long press shares
  // once. The call returns true even without a ShareControllor.
  UIc->TweetButtonSet(false);
  if (auto* share = GetComponent<ShareControllor>()) share->Share();
  return true;
}

void BattleMain::GameEndRouting() {
  // While our stand-in for the share sheet is open, or about to open with the picture
  // being written, a press belongs to it.
  if (auto* share = GetComponent<ShareControllor>(); share && (share->PanelOpen() || share->Waiting())) return;
  // DemoNo carries the outcome: PLAYER_LOSE set 2, both wins set 1. A win on stage 1 changes it to
  // 3 for the tea break; a win on stage 2, say, keeps 1 and loads DemoMain.
  if (Pvc->DemoNo == 2) {
    world().services().Analytics("level_fail", Pvc->StageCount);
    world().LoadScene("DemoMainContinue");
    return;
  }
  world().services().Analytics("level_complete", Pvc->StageCount);
  if (Pvc->StageCount == 1) {
    Pvc->DemoNo = 3;
    world().LoadScene("DemoMainTeaBreak");
  } else {
    Pvc->DemoNo = 1;
    world().LoadScene("DemoMain");
  }
}

// The traced values start at -1, so the call in Awake reports the opening state.
void BattleMain::TraceIfChanged() {
  Traced now{int(StageStatus), PlayerHitPoint, EnemyHitPoint, Score};
  if (now.status == traced_.status && now.playerHp == traced_.playerHp && now.enemyHp == traced_.enemyHp &&
      now.score == traced_.score)
    return;
  // Remembered even while tracing is off, so turning it on later reports from the next change, not
  // the current values.
  traced_ = now;
  if (!world().Tracing()) return;
  world().Trace("battle", {{"StageStatus", now.status},
                           {"PlayerHitPoint", now.playerHp},
                           {"EnemyHitPoint", now.enemyHp},
                           {"Score", now.score}});
}

// ---- content check ------------------------------------------------------------------------

void BattleMain::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // The same scene references CheckReferences demands, without the two persistent objects, which
  // are no part of the scene's content.
  const std::pair<const char*, const void*> used[] = {
      {"AudioControl", AudioControl}, {"PlayerGo", PlayerGo},     {"StageCharacter", StageCharacter},
      {"StageBackGround", StageBackGround}, {"GageAnime", GageAnime}, {"UI_ContollorSC", UI_ContollorSC},
      {"UIc", UIc}, {"scr", scr}, {"PCon", PCon}, {"ECon", ECon}, {"TrailNew", TrailNew}};
  for (const auto& [what, value] : used) RequireSet(problems, what, value);
  if (GageAnime)
    for (const char* state : {"PlayerTurn", "EnemyTurn", "RushTurn"})
      RequireState(problems, "GageAnime", GageAnime, state);
  if (StageBackGround) {
    const AnimatorController* bg = world().TemplateAnimator(StageBackGround, true);
    for (const char* state : {"BG_rushOn", "BG_rushWait", "BG_rushOff"})
      RequireState(problems, "StageBackGround " + StageBackGround->name, bg, state);
  }
  // The remaining checks look inside this object; its absence is already in the list.
  if (!AudioControl) return;
  const AudioControllor* audio = AudioControl->GetComponent<AudioControllor>();
  const std::string where = "AudioControl " + AudioControl->name;
  if (!audio) {
    problems.push_back(where + ": no AudioControllor");
    return;
  }
  // Six slap sounds (both fighters' hit, miss, critical) and the battle music, BGM 0.
  for (size_t i = 0; i < 6; ++i)
    if (i >= audio->BattleSE_Clip.size() || !audio->BattleSE_Clip[i])
      problems.push_back(where + ": BattleSE_Clip " + std::to_string(i) + " not set");
  if (audio->BGM_Clip.empty() || !audio->BGM_Clip[0]) problems.push_back(where + ": BGM_Clip 0 not set");
  // The sign is tested first because -1 means no sound and would turn into a huge index as size_t.
  // With 4 clips, 3 is in range and 4 is reported.
  if (TooSlowSE >= 0 && (size_t(TooSlowSE) >= audio->SE_Clip.size() || !audio->SE_Clip[size_t(TooSlowSE)]))
    problems.push_back(where + ": SE_Clip " + std::to_string(TooSlowSE) + " (TooSlowSE) not set");
}

}  // namespace orv
