// The story scenes' flow: set-up by DemoNo, the continue window, the tea break, the skip
// button and the fade out to the next scene.
#include "story/demo_script.h"

#include "platform/render.h"
#include "platform/world.h"
#include "services/animation_event.h"
#include "services/audio_controllor.h"
#include "services/content_contract.h"
#include "services/fade_controllor.h"
#include "services/loading_scene.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"
#include "story/zurode_main.h"
#include "texts/script_data.h"

namespace orv {

namespace {

constexpr int kLastStage = 4;

void PlayMusic(GameObject* audioObj, int clip, bool loop) {
  if (auto* audio = audioObj ? audioObj->GetComponent<AudioControllor>() : nullptr) audio->SetBGM(clip, loop);
}

}  // namespace

const ScenarioData& DemoScript::Stage() const {
  static const ScenarioData kNone;
  const int stage = Pvc ? Pvc->StageCount : -1;
  if (!SnBase || stage < 0 || stage >= int(SnBase->ScenarioSet.size())) return kNone;
  return SnBase->ScenarioSet[size_t(stage)];
}

void DemoScript::Attach(const Template* illustration) {
  AGo = world().Instantiate(illustration, &gameObject());
  if (!AGo) return;
  Aev = AGo->GetComponent<AnimationEvent>();
  if (Aev) Aev->AdcObj = AudioObj;
  ani = AGo->GetComponent<Animator>();
}

void DemoScript::Start() {
  Pvc = StartUp::PV ? StartUp::PV->GetComponent<PublicValeSc>() : nullptr;
  Fdc = StartUp::FSc ? StartUp::FSc->GetComponent<FadeControllor>() : nullptr;
  if (!Pvc || !Fdc) {
    world().LogError("DemoScript: no global state or fade (the scene was not reached through StartUp)");
    return;
  }
  SnBase = Pvc->ScenarioObject ? Pvc->ScenarioObject->GetComponent<ScenarioBase>() : nullptr;
  Fdc->SetFade(0);
  ScriptDataCV::Init();
  ScriptStatus = kTyping;
  switch (Pvc->DemoNo) {
    case 0:
      world().Log("Demo 0 Start StageCount : " + std::to_string(Pvc->StageCount));
      Attach(Stage().BeforeDemoObject);
      ID_Work = Stage().BeforeDemoScriptID;
      PlayMusic(AudioObj, 0, true);
      break;
    case 1:
      world().Log("Demo 1 Start StageCount : " + std::to_string(Pvc->StageCount));
      if (Pvc->StageCount == kLastStage) {
        Attach(Stage().WinDemoObject);
        ID_Work = Stage().WinDemoScriptID;
        PlayMusic(AudioObj, 1, true);
        if (NextBtn) NextBtn->SetActive(false);
      } else {
        Pvc->StageCount += 1;
        Attach(Stage().BeforeDemoObject);
        ID_Work = Stage().BeforeDemoScriptID;
        Pvc->DemoNo = 0;
        PlayMusic(AudioObj, 0, true);
        if (NextBtn) NextBtn->SetActive(true);
      }
      break;
    case 2: {
      Attach(Stage().ContinueDemoObject);
      ID_Work = Stage().ContinueDemoScriptID;
      const int pose = world().looks().RangeInt(0, 3);
      if (ani) ani->Play("Continue" + std::to_string(pose + 1));
      ContinueTime = 0;
      CountDownStatus = 0;
      PlayMusic(AudioObj, 1, false);
      break;
    }
    case 3:
      Attach(SnBase ? SnBase->TeabreakObject : nullptr);
      ID_Work = SnBase ? SnBase->TeabreakScriptID : "";
      world().Log("Ad Play Start!");
      Zurode_Main::PlayNative(MovieQuad);
      break;
    default:
      break;
  }
  BeginScript(ID_Work);
  FadeStatus = kFadingIn;
  TeabreakEnd = 0;
  skipBtn_ = world().Find("ExitButton");
}

// The continue screen and the tea break stay after their story has ended, and there
// nothing reads the skip button any more: it goes, rather than sit there ignoring taps.
void DemoScript::HideSkipAfterStory() {
  if (ScriptOn || DemoEndStatus != 1 || !skipBtn_ || !skipBtn_->activeSelf()) return;
  if (Pvc->DemoNo == 2 || Pvc->DemoNo == 3) skipBtn_->SetActive(false);
}

bool DemoScript::Pressed() const { return carriedTap_ || world().input().GetMouseButtonDown(0); }

GameObject* DemoScript::Selected() {
  ev = world().eventSystem();
  Go = ev ? ev->currentSelectedGameObject() : nullptr;
  return Go;
}

void DemoScript::LeaveTo(const std::string& scene) {
  SceneChangeName = scene;
  Fdc->SetFade(1);
  FadeStatus = kFadingOut;
}

void DemoScript::EndTeabreak() {
  world().Log("Teabreak End Click");
  LeaveTo("DemoMain");
  TeabreakEnd = 1;
}

void DemoScript::Update() {
  if (!Pvc || !Fdc) return;
  carriedTap_ = keptTap_;
  keptTap_ = false;
  switch (FadeStatus) {
    case kFadingIn:
      if (Fdc->GetFadeEnd()) FadeStatus = kRunning;
      keptTap_ = Pressed();  // the story and its buttons take it once the scene runs
      break;
    case kRunning:
      RunningStep();
      HideSkipAfterStory();
      break;
    case kFadingOut:
      FadingOutStep();
      break;
    case kLoading:
      break;
    default:
      break;
  }
  ShowNextMark();
}

// The next-page mark is drawn only while a tap anywhere moves the story on: a page typed
// out and waiting, or an ended story that leaves on a tap (the continue screen and the
// tea break are left by their buttons).
void DemoScript::ShowNextMark() {
  if (!NextBtn) return;
  auto* mark = NextBtn->GetComponent<SpriteRenderer>();
  if (!mark) return;
  bool waiting = false;
  if (FadeStatus == kRunning) {
    if (ScriptOn) waiting = ScriptStatus == kPageEnd;
    else waiting = DemoEndStatus == 1 && (Pvc->DemoNo == 0 || Pvc->DemoNo == 1);
  }
  mark->enabled = waiting;
}

void DemoScript::RunningStep() {
  if (Pvc->DemoNo == 2) {
    if (CountDownStatus == 0) {
      ContinueTime += world().time().deltaTime;
      if (ContinueTime >= kContinueSeconds) {
        CountDownStatus = 1;
        if (ContinueBtn) ContinueBtn->SetActive(false);
      }
    }
    if (Pressed() && Selected()) {
      // The press was aimed before the window closed in this frame: once closed, the
      // Continue button no longer counts.
      if (Go->tag == "Continue_BTN" && CountDownStatus == 0) LeaveTo(Stage().BattleSceneName);
      else if (Go->tag == "End_BTN") LeaveTo("StartUp");
    }
  }
  if (ScriptOn) {
    ScriptStep();
  } else if (DemoEndStatus == 1 && Pressed()) {
    switch (Pvc->DemoNo) {
      case 0:
        LeaveTo(Stage().BattleSceneName);
        break;
      case 1:
        LeaveTo("StaffRoll");
        break;
      case 3:
        if (Selected() && Go->tag == "End_BTN") EndTeabreak();
        break;
      default:  // 2: the continue screen is left by its buttons
        break;
    }
  }
}

void DemoScript::FadingOutStep() {
  if (!Fdc->GetFadeEnd()) return;
  if (TeabreakEnd == 1) {
    TeabreakEnd = 0;
    Zurode_Main::HideNative();
    Zurode_Main::EveryNativeInit();
    Pvc->StageCount = 1;
    Pvc->DemoNo = 1;
    world().Log("TeaBreak End  StageCount:" + std::to_string(Pvc->StageCount) + "  DemoNo: " +
                std::to_string(Pvc->DemoNo));
  }
  FadeStatus = kLoading;
  if (SceneChangeName.rfind("GameMainS", 0) == 0) {
    LoadingScene::LoadingSceneName = SceneChangeName;
    world().LoadScene("Loading");
  } else {
    world().LoadScene(SceneChangeName);
  }
}

void DemoScript::SkipStory() {
  switch (Pvc->DemoNo) {
    case 0:
      LeaveTo(Stage().BattleSceneName);
      break;
    case 1:
      Pvc->StageCount += 1;
      if (Pvc->StageCount > kLastStage) {
        world().LoadScene("StaffRoll");  // straight on, no fade
      } else {
        Pvc->DemoNo = 0;
        LeaveTo("DemoMain");
      }
      break;
    case 2:
      LeaveTo("StartUp");
      break;
    case 3:
      EndTeabreak();
      break;
    default:
      break;
  }
  ScriptOn = false;
  DemoEndStatus = 0;
}

void DemoScript::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // The music indices depend on the DemoNo the scene is entered with, which the scene
  // itself does not know; the player it plays on must be there.
  if (!(AudioObj && AudioObj->GetComponent<AudioControllor>())) problems.push_back("AudioObj: no AudioControllor");
}

}  // namespace orv
