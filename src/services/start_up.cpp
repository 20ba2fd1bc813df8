#include "services/start_up.h"

#include <algorithm>

#include "platform/world.h"
#include "services/fade_controllor.h"
#include "services/public_vale_sc.h"

namespace orv {

GameObject* StartUp::PV = nullptr;
GameObject* StartUp::FSc = nullptr;
GameObject* StartUp::AdC = nullptr;
GameObject* StartUp::PtC = nullptr;
GameObject* StartUp::SnC = nullptr;
GameObject* StartUp::FtC = nullptr;
GameObject* StartUp::Sps = nullptr;

void StartUp::ResetHandles() { PV = FSc = AdC = PtC = SnC = FtC = Sps = nullptr; }

void StartUp::SetLanguage(LanguageNo lang) {
  LangNo = lang;
  Pvc->AppLanguage = int(lang);
}

void StartUp::Awake() {
  World& w = world();
  // 1. Resolution: a screen up to 1080 pixels high keeps its size; a taller one is
  //    scaled down to 1080 high with the same aspect ratio.
  Screen& screen = w.screen();
  float H = float(screen.height()), W = float(screen.width());
  float f = std::min(1080.f / H, 1.f);
  screen.SetResolution(int(f * W), int(f * H), true, 60);

  // 2. Persistent objects, once per process.
  GameObject* found = w.Find("PublicValue");
  if (!found) {
    auto make = [&](const Template* t, bool keepTemplateName) {
      GameObject* obj = w.Instantiate(t);
      if (obj && keepTemplateName) obj->name = t->name;
      if (obj) w.DontDestroyOnLoad(obj);
      return obj;
    };
    PV = make(PublicV, true);
    FSc = make(Fade, true);
    PtC = make(PartC, true);
    SnC = make(ScenarioC, true);
    FtC = make(FontData, true);
    Sps = make(SpecialS, false);
  } else {
    PV = found;
  }

  // 3. A new run.
  Pvc = PV->GetComponent<PublicValeSc>();
  Pvc->DebugOn = false;
  Pvc->StageCount = 0;
  Pvc->DemoNo = 0;

  // 4. The opening fade.
  Fdc = FSc->GetComponent<FadeControllor>();
  Fdc->SetFade(4);

  // 5.
  Pvc->DebugTextOn = DebugTextMode;

  // 6. Language, from the device's system language.
  SystemLanguage sys = w.services().systemLanguage();
  LanguageChoice choice = MapSystemLanguage(sys);
  if (LangCheck) LangCheck->text = choice.checkText;
  SetLanguage(choice.app);
  if (DropD) {
    // The editor binds the dropdown's value-changed event to OnValueChanged.
    DropD->onValueChanged = [this](Dropdown& d) { OnValueChanged(&d); };
    DropD->SetValue(Pvc->AppLanguage);
  }

  if (DebugMode) {
    // 7.
    DebugMenuSetUp();
    return;
  }
  // 8. Normal route.
  status = 1;
  Pvc->DebugOn = false;
  choice = MapSystemLanguage(sys);
  w.Log(std::string(choice.logLabel) + SystemLanguageName(sys));
  SetLanguage(choice.app);
}

void StartUp::Update() {
  switch (status) {
    case 1:
      if (LogoAnimator && LogoAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f) {
        LogoAnimator->speed = 0;  // hold the logo's last frame
        world().LoadScene("TitleScene");
        status = 99;
      }
      break;
    case 0:
      DebugMenuStep();
      break;
    default:  // 99: a scene change is under way
      break;
  }
}

void StartUp::DeclareFields(Fields<StartUp>& f) {
  f.Add("DebugMode", &StartUp::DebugMode).Add("DebugTextMode", &StartUp::DebugTextMode);
  f.Add("LanguageJapanese", &StartUp::LanguageJapanese).Add("LangCheck", &StartUp::LangCheck);
  f.Add("PublicV", &StartUp::PublicV).Add("Fade", &StartUp::Fade).Add("AudioC", &StartUp::AudioC);
  f.Add("PartC", &StartUp::PartC).Add("ScenarioC", &StartUp::ScenarioC).Add("FontData", &StartUp::FontData);
  f.Add("DebugWindow", &StartUp::DebugWindow).Add("DebugScreen", &StartUp::DebugScreen);
  f.Add("DropD", &StartUp::DropD).Add("LogoAnimator", &StartUp::LogoAnimator);
  f.Add("SpecialS", &StartUp::SpecialS);
}

}  // namespace orv
