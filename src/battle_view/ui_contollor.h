#pragma once
// The battle HUD: slides the consoles in at stage start, announces turns on the guide,
// drives the message banner, and carries the debug labels, the share button and the
// capture button. Every call the battle makes on the HUD goes through here.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace orv {

class MessageContollor;
class PublicValeSc;

enum class UI_STATUS : int32_t { INITIALIZE = 0, STAGE_IN = 1, STAGE_START = 2, STAY = 3, WAIT = 4, END = 5 };

enum class GUID_MESSAGE : int32_t { HIPPATAKE = 0, SAKERO = 1, NO_TEXT = 2 };

class UI_Contollor : public Component {
 public:
  // Editor references, in declaration order.
  GameObject* PlayerConsole = nullptr;
  GameObject* EnemyConsole = nullptr;
  GameObject* ScoreConsole = nullptr;
  GameObject* MatorBase = nullptr;
  GameObject* GuideConsole = nullptr;
  UI_STATUS status = UI_STATUS::INITIALIZE;
  Animator* PlayerConsoleAnime = nullptr;
  Animator* EnemyConsoleAnime = nullptr;
  Animator* ScoreConsoleAnime = nullptr;
  Animator* MatorBaseAnime = nullptr;
  Animator* GuideConsoleAnime = nullptr;
  Vec3 PlayerConsolePosition, EnemyConsolePosition, ScoreConsolePosition, MatorConsolePosition;
  Vec3 PlayerConsoleStartPosition, EnemyConsoleStartPosition, ScoreConsoleStartPosition, MatorConsoleStartPosition;
  MessageContollor* MS_controllor = nullptr;
  GameObject* DebugListP = nullptr;
  GameObject* DebugListE = nullptr;
  float tc = 0;
  Text* P_Anime = nullptr;  // the fighters' current animator states
  Text* E_Anime = nullptr;
  Text* P_HP = nullptr;
  Text* E_HP = nullptr;
  Text* P_Pow = nullptr;  // last damage dealt
  Text* E_Pow = nullptr;
  Text* P_str = nullptr;  // short result word of the last action
  Text* E_str = nullptr;
  GameObject* TweetButton = nullptr;  // the share button, tag "Tweet_BTN"
  GameObject* TapButton = nullptr;    // the capture button over a dizzy opponent
  PublicValeSc* Pvc = nullptr;
  // Our own cue by her face, "Faster!", for a swipe that crossed it too slowly to count.
  // Its animator has the states "Hidden" and "Show"; optional.
  GameObject* SlowCue = nullptr;

  void Awake() override;
  void Update() override;  // the entry machine

  void SetStatus(UI_STATUS st);
  bool GetStatus() const;  // true exactly in END: every console has slid in
  void SetGuideMessage(GUID_MESSAGE st);

  void SetTextP(std::string_view s);
  void SetTextE(std::string_view s);
  void SetTextPowP(float n);  // shown truncated toward zero
  void SetTextPowE(float n);
  void SetTextHpP(float n);
  void SetTextHpE(float n);
  void SetTextAttackP(std::string_view s);
  void SetTextAttackE(std::string_view s);

  // Each sets the banner's speed to 1 first; Win and Lose also send off a turn
  // announcement still up.
  void SetMesStart();
  void SetMesWin();
  void SetMesLose();
  void SetMesRushStart();
  void SetMesRushFinish();
  void SetMesSpeed(float s);
  // Plays the too-slow cue from its start, even when it is still showing.
  void SetMesTooSlow();
  bool MS_AnimeLastCheck() const;  // the banner's current message has played through

  void TweetButtonSet(bool t);
  // Pos: the capture point already scaled by H / 1080. Returns the button's world position.
  Vec3 TapButtonSet(Vec3 Pos);
  void TapButtonESet();  // off screen

  static void DeclareFields(Fields<UI_Contollor>& f);
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

 private:
  void ClearGuide();
};

// The capture button's parent: a canvas whose local unit is half a screen pixel, so the
// button placed at (capture point x H / 1080) x 0.5 lands on the capture point at every
// screen height, at one size in world units.
class ScreenScaledCanvas : public Component {
 public:
  float factor = 2;  // local units per world unit at 1080 pixels high
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();
  static void DeclareFields(Fields<ScreenScaledCanvas>& f) { f.Add("factor", &ScreenScaledCanvas::factor); }
};

// A label showing the current opponent's system text: IdPrefix + (stage + 1) + IdSuffix,
// e.g. "enemy3n", in the app language. Sets its own RichText or Text when it starts.
class StageNameSet : public Component {
 public:
  std::string IdPrefix = "enemy";
  std::string IdSuffix = "n";
  void Start() override;
  static void DeclareFields(Fields<StageNameSet>& f) {
    f.Add("IdPrefix", &StageNameSet::IdPrefix).Add("IdSuffix", &StageNameSet::IdSuffix);
  }
};

}  // namespace orv
