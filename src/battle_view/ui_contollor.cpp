/*
 * Runs the HUD's entry sequence as a small state machine and forwards texts, guide and banner
 * calls to objects set in the content. Awake caches the animators and parks the machine in STAY.
 * SetStatus then starts the slides or the start banner, and Update waits in WAIT until the four
 * consoles have played through, when GetStatus turns true. ScreenScaledCanvas and TapButtonSet
 * work as a pair: one scales down by the screen height as the other scales up.
 */
#include "battle_view/ui_contollor.h"

#include <cmath>

#include "battle_view/message_contollor.h"
#include "platform/world.h"
#include "services/content_contract.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "texts/script_data.h"

namespace orv {

namespace {
Animator* AnimatorOf(GameObject* obj) { return obj ? obj->GetComponent<Animator>() : nullptr; }

// Strictly past 1, so a clip standing exactly at its end still counts as playing. A missing
// animator counts as not played, which keeps WAIT from ending.
bool PlayedThrough(const Animator* a) { return a && a->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f; }

// Into the label's own buffer: a literal makes no string on the way.
void Write(Text* label, std::string_view s) {
  if (label) label->text.assign(s);
}

// Room in each debug label for the longest word the battle writes there (some 30 bytes
// of Japanese), made as the stage loads so a turn's first long word copies into it.
constexpr size_t kLabelRoom = 48;

// Goes through an integer so that no decimals are printed: 12.9 gives "12" and -3.7 gives "-3".
std::string Truncated(float n) { return std::to_string(static_cast<long long>(std::trunc(n))); }
}  // namespace

void UI_Contollor::DeclareFields(Fields<UI_Contollor>& f) {
  using U = UI_Contollor;
  // Only what the content supplies is listed. The status, the cached animators and Pvc are left
  // out because Awake fills them.
  f.Add("PlayerConsole", &U::PlayerConsole).Add("EnemyConsole", &U::EnemyConsole);
  f.Add("ScoreConsole", &U::ScoreConsole).Add("MatorBase", &U::MatorBase).Add("GuideConsole", &U::GuideConsole);
  f.Add("PlayerConsolePosition", &U::PlayerConsolePosition).Add("EnemyConsolePosition", &U::EnemyConsolePosition);
  f.Add("ScoreConsolePosition", &U::ScoreConsolePosition).Add("MatorConsolePosition", &U::MatorConsolePosition);
  f.Add("PlayerConsoleStartPosition", &U::PlayerConsoleStartPosition);
  f.Add("EnemyConsoleStartPosition", &U::EnemyConsoleStartPosition);
  f.Add("ScoreConsoleStartPosition", &U::ScoreConsoleStartPosition);
  f.Add("MatorConsoleStartPosition", &U::MatorConsoleStartPosition);
  f.Add("MS_controllor", &U::MS_controllor).Add("DebugListP", &U::DebugListP).Add("DebugListE", &U::DebugListE);
  f.Add("tc", &U::tc);
  f.Add("P_Anime", &U::P_Anime).Add("E_Anime", &U::E_Anime).Add("P_HP", &U::P_HP).Add("E_HP", &U::E_HP);
  f.Add("P_Pow", &U::P_Pow).Add("E_Pow", &U::E_Pow).Add("P_str", &U::P_str).Add("E_str", &U::E_str);
  f.Add("TweetButton", &U::TweetButton).Add("TapButton", &U::TapButton);
  f.Add("SlowCue", &U::SlowCue);
}

void UI_Contollor::Awake() {
  PlayerConsoleAnime = AnimatorOf(PlayerConsole);
  EnemyConsoleAnime = AnimatorOf(EnemyConsole);
  ScoreConsoleAnime = AnimatorOf(ScoreConsole);
  MatorBaseAnime = AnimatorOf(MatorBase);
  GuideConsoleAnime = AnimatorOf(GuideConsole);
  GameObject* pv = world().Find("PublicValue");
  Pvc = pv ? pv->GetComponent<PublicValeSc>() : nullptr;
  // The guide stays frozen until the first turn is announced.
  if (GuideConsoleAnime) GuideConsoleAnime->speed = 0;
  for (Text* label : {P_Anime, E_Anime, P_HP, E_HP, P_Pow, E_Pow, P_str, E_str})
    if (label) label->text.reserve(kLabelRoom);
  // Without the shared values object both debug lists are hidden, just as when the flag is off.
  bool debugText = Pvc && Pvc->DebugTextOn;
  if (DebugListP) DebugListP->SetActive(debugText);
  if (DebugListE) DebugListE->SetActive(debugText);
  // Replaces the initial INITIALIZE, so nothing slides in until SetStatus asks for it.
  status = UI_STATUS::STAY;
}

void UI_Contollor::Update() {
  switch (status) {
    case UI_STATUS::INITIALIZE:
      status = UI_STATUS::STAY;
      break;
    case UI_STATUS::STAGE_IN:
      // The slide-in itself is authored in the four entry animations.
      if (PlayerConsoleAnime) PlayerConsoleAnime->Play("PCstart");
      if (EnemyConsoleAnime) EnemyConsoleAnime->Play("ECstart");
      if (ScoreConsoleAnime) ScoreConsoleAnime->Play("scoreStart");
      if (MatorBaseAnime) MatorBaseAnime->Play("meterStart");
      // Leaving at once makes the four Play calls happen a single time; staying here would restart
      // the slides on each frame.
      status = UI_STATUS::WAIT;
      break;
    case UI_STATUS::STAGE_START:
      SetMesStart();
      // Back to WAIT, which tests the consoles again, so GetStatus is false from the request for
      // the banner until that test passes.
      status = UI_STATUS::WAIT;
      break;
    case UI_STATUS::STAY:
      break;
    case UI_STATUS::WAIT:
      // The banner is not waited for: turns may begin while "Start" still plays.
      if (PlayedThrough(PlayerConsoleAnime) && PlayedThrough(EnemyConsoleAnime) &&
          PlayedThrough(ScoreConsoleAnime) && PlayedThrough(MatorBaseAnime))
        status = UI_STATUS::END;
      break;
    case UI_STATUS::END:
      break;
  }
}

// Acts at the next Update. A status other than END makes GetStatus false at once, even if the
// consoles are already in place.
void UI_Contollor::SetStatus(UI_STATUS st) { status = st; }

bool UI_Contollor::GetStatus() const { return status == UI_STATUS::END; }

void UI_Contollor::SetGuideMessage(GUID_MESSAGE st) {
  // Looks the animator up again in case Awake has not cached it yet.
  if (!GuideConsoleAnime) GuideConsoleAnime = AnimatorOf(GuideConsole);
  if (!GuideConsoleAnime) return;
  switch (st) {
    case GUID_MESSAGE::HIPPATAKE:
      // Awake set the speed to 0; without this the banner's state would be entered but stand
      // still.
      GuideConsoleAnime->speed = 1;
      GuideConsoleAnime->Play("playerStart");
      break;
    case GUID_MESSAGE::SAKERO:
      GuideConsoleAnime->speed = 1;
      GuideConsoleAnime->Play("enemyStart");
      break;
    case GUID_MESSAGE::NO_TEXT:
      // Leaves the guide as it is: a banner already playing is not cut short.
      break;
  }
}

void UI_Contollor::SetTextP(std::string_view s) { Write(P_Anime, s); }
void UI_Contollor::SetTextE(std::string_view s) { Write(E_Anime, s); }
void UI_Contollor::SetTextPowP(float n) { Write(P_Pow, Truncated(n)); }
void UI_Contollor::SetTextPowE(float n) { Write(E_Pow, Truncated(n)); }
void UI_Contollor::SetTextHpP(float n) { Write(P_HP, Truncated(n)); }
void UI_Contollor::SetTextHpE(float n) { Write(E_HP, Truncated(n)); }
void UI_Contollor::SetTextAttackP(std::string_view s) { Write(P_str, s); }
void UI_Contollor::SetTextAttackE(std::string_view s) { Write(E_str, s); }

void UI_Contollor::SetMesStart() {
  // SetMesSpeed may have left the banner at another speed, so each message puts it back to normal
  // before it starts.
  SetMesSpeed(1);
  if (MS_controllor) MS_controllor->SetMesStart();
}
// The end banner has the screen to itself: a turn announcement still up slides off, or, not
// yet in, is not shown at all.
void UI_Contollor::ClearGuide() {
  if (!GuideConsoleAnime || !GuideConsole) return;
  AnimatorStateInfo info = GuideConsoleAnime->GetCurrentAnimatorStateInfo(0);
  // Acts only on an announcement still in progress: playerStart at 0.4 goes on to be cleared,
  // while one at 1.0, or a guide in another state, is left alone.
  if (!(info.IsName("playerStart") || info.IsName("enemyStart")) || info.normalizedTime >= 1.0f) return;
  GuideConsoleAnime->speed = 1;
  // A negative x means the guide has not reached the middle yet, so it jumps to its rest state; at
  // 0 or beyond it is on view and slides out. For example x = -300 plays guideIdle and x = 0 plays
  // guideOut, both from their first frame.
  GuideConsoleAnime->Play(GuideConsole->transform.localPosition.x < 0 ? "guideIdle" : "guideOut", 0, 0);
}

void UI_Contollor::SetMesWin() {
  // Cleared before the banner starts, so the two do not overlap. The start and rush messages leave
  // the guide alone.
  ClearGuide();
  SetMesSpeed(1);
  if (MS_controllor) MS_controllor->SetMesWin();
}
void UI_Contollor::SetMesLose() {
  ClearGuide();
  SetMesSpeed(1);
  if (MS_controllor) MS_controllor->SetMesLose();
}
void UI_Contollor::SetMesRushStart() {
  SetMesSpeed(1);
  if (MS_controllor) MS_controllor->SetMesRushStart();
}
void UI_Contollor::SetMesRushFinish() {
  SetMesSpeed(1);
  if (MS_controllor) MS_controllor->SetMesRushFinish();
}

void UI_Contollor::SetMesSpeed(float s) {
  if (MS_controllor) MS_controllor->SetMesSpeed(s);
}

void UI_Contollor::SetMesTooSlow() {
  // A HUD without the cue skips this, as AnimatorOf gives null for a null object.
  if (Animator* cue = AnimatorOf(SlowCue)) cue->Play("Show", 0, 0);
}

// False when there is no banner, so a caller that waits for this needs one set.
bool UI_Contollor::MS_AnimeLastCheck() const { return MS_controllor && PlayedThrough(MS_controllor->anim); }

void UI_Contollor::TweetButtonSet(bool t) {
  if (TweetButton) TweetButton->SetActive(t);
}

Vec3 UI_Contollor::TapButtonSet(Vec3 Pos) {
  // Undoes the parent canvas's scaling. At 1440 pixels high k is 0.667 and a canvas with factor 2
  // has scale 1.5, so the button's net scale is 1, the same as at 1080. The position works out
  // too: a capture point of 300 arrives as 400, is halved to 200 and times 1.5 is 300 again.
  float k = float(world().screen().height()) / 1080.f * 0.5f;
  TapButton->transform.localPosition = Pos * 0.5f;
  TapButton->transform.localScale = {k, k, 1};
  return TapButton->transform.position();
}

// The button stays active and is only moved away; the next TapButtonSet brings it back.
void UI_Contollor::TapButtonESet() { TapButton->transform.localPosition = {10000, 0, 0}; }

void ScreenScaledCanvas::Fit() {
  int h = world().screen().height();
  // A screen without a height would divide by zero, so the last scale is kept.
  if (h <= 0) return;
  // Inverse to the height: factor 2 gives 2 at 1080 pixels and 1 at 2160. Update calls this each
  // frame, so a resized window is followed.
  float s = factor * 1080.f / float(h);
  transform().localScale = {s, s, 1};
}

void StageNameSet::Start() {
  auto* label = GetComponent<Text>();
  PublicValeSc* pv = StartUp::PV ? StartUp::PV->GetComponent<PublicValeSc>() : nullptr;
  if (!label) return;
  // The table is filled on first use by whichever component needs it first; an empty first record
  // means it has not been loaded.
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  // StageCount counts from 0 and the text IDs from 1, so a count of 2 asks for "enemy3n". Without
  // the shared values the first opponent is named.
  int stage = pv ? pv->StageCount : 0;
  label->text = ScriptDataSystemCV::Get(IdPrefix + std::to_string(stage + 1) + IdSuffix);
}

void UI_Contollor::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // The four entry slides, then the guide's two banners, its rest and its exit.
  const std::pair<const char*, GameObject*> consoles[] = {
      {"PlayerConsole", PlayerConsole}, {"EnemyConsole", EnemyConsole}, {"ScoreConsole", ScoreConsole},
      {"MatorBase", MatorBase},         {"GuideConsole", GuideConsole}};
  // Entry i lists the states of consoles[i], so both lists must keep the same order. The names are
  // those that Update, SetGuideMessage and ClearGuide play; a state renamed there has to be
  // renamed here.
  const std::vector<const char*> states[] = {{"PCstart"}, {"ECstart"}, {"scoreStart"}, {"meterStart"},
                                             {"playerStart", "enemyStart", "guideIdle", "guideOut"}};
  for (size_t i = 0; i < std::size(consoles); ++i) {
    const auto& [name, obj] = consoles[i];
    if (!obj) {
      problems.push_back(std::string(name) + ": not set");
      // Without the object there is no animator to ask, so its states are not reported on top.
      continue;
    }
    for (const char* state : states[i])
      RequireState(problems, std::string(name) + " " + obj->name, AnimatorOf(obj), state);
  }
  RequireSet(problems, "MS_controllor", MS_controllor);
  // The cue may be left out, but once set it needs both states.
  if (SlowCue)
    for (const char* state : {"Hidden", "Show"})
      RequireState(problems, "SlowCue " + SlowCue->name, AnimatorOf(SlowCue), state);
}

}  // namespace orv
