#pragma once
// The boot scene "StartUp": fixes the resolution, creates the persistent objects once per
// process, resets the run, picks the app language, then routes to the title after the
// boot logo, or (in debug mode) shows the debug start menu.
#include <string>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "services/language.h"

namespace orv {

class PublicValeSc;
class FadeControllor;
class ScenarioBase;

class StartUp : public Component {
 public:
  // Editor settings, in declaration order.
  bool DebugMode = false;
  bool DebugTextMode = false;
  bool LanguageJapanese = false;  // declared, never read
  Text* LangCheck = nullptr;
  const Template* PublicV = nullptr;
  const Template* Fade = nullptr;
  const Template* AudioC = nullptr;  // declared, never instantiated
  const Template* PartC = nullptr;
  const Template* ScenarioC = nullptr;
  const Template* FontData = nullptr;
  GameObject* DebugWindow = nullptr;
  GameObject* DebugScreen = nullptr;
  Dropdown* DropD = nullptr;
  Animator* LogoAnimator = nullptr;
  const Template* SpecialS = nullptr;

  // The command line's --scene: the debug boot jumps there at once, with the run's state
  // prepared as the menu's row for that scene prepares it ("" = wait on the menu).
  std::string JumpScene;

  // Run-time state.
  LanguageNo LangNo = LanguageNo::English;
  PublicValeSc* Pvc = nullptr;
  int status = 0;  // 1 waiting for the logo, 0 debug menu, 99 leaving
  FadeControllor* Fdc = nullptr;
  EventSystem* ev = nullptr;
  ScenarioBase* SnBase = nullptr;

  // The persistent objects, shared by every scene of the process.
  static GameObject* PV;
  static GameObject* FSc;
  static GameObject* AdC;  // never assigned
  static GameObject* PtC;
  static GameObject* SnC;
  static GameObject* FtC;
  static GameObject* Sps;

  static GameObject* GetPublicValueObject() { return PV; }
  static GameObject* GetFadeScObject() { return FSc; }
  static GameObject* GetParticlScObject() { return PtC; }
  static GameObject* GetScenarioObject() { return SnC; }
  static GameObject* GetFontObject() { return FtC; }
  static GameObject* GetSpsObject() { return Sps; }
  static GameObject* GetAudioScObject() { return AdC; }
  // A fresh process (tests start many worlds in one process).
  static void ResetHandles();

  void Awake() override;
  void Update() override;

  // Debug start menu.
  void OnValueChanged(Dropdown* Dp);
  // Whether --scene can start at `scene` (given that the content has it): a scene of the
  // debug menu's rows (the battles are the scenes named "GameMainS…"), or one that runs
  // on the boot's state alone.
  static bool CanJumpTo(const std::string& scene);
  // The accepted names, for the command line's messages.
  static const char* JumpScenesText();

  static void DeclareFields(Fields<StartUp>& f);

 private:
  void DebugMenuSetUp();
  void DebugMenuStep();
  // Carries out the debug menu's row with `tag`; false when no row has it.
  bool DebugMenuRow(const std::string& tag);
  void JumpTo(const std::string& scene);
  void SetLanguage(LanguageNo lang);
};

}  // namespace orv
