#pragma once
// The title screen "TitleScene": plays the intro (a press skips it), then offers the menu:
// start a new game, show how to play, or write an inquiry mail with the device's facts.
#include <string>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace orv {

class AudioControllor;
class FadeControllor;
class PublicValeSc;
class ScenarioControllorSc;

class TitleSc : public Component {
 public:
  static constexpr const char* NEW_LINE_STRING = "\n";
  // Asks the sender to leave the lines below it as they are.
  static constexpr const char* CAUTION_STATEMENT = "---------以下の内容はそのままで---------\n";

  // Editor settings.
  const AnimationClip* TitleDemo = nullptr;  // the intro; its name is the state played first
  const AnimationClip* TitleFix = nullptr;   // the resting title, played when the menu opens
  GameObject* HelpObj = nullptr;             // the how-to-play panel, hidden until asked for
  const Template* MailPanelTemplate = nullptr;  // default: the template "MailPanel"

  // Where inquiries go: the packager's address from links.json, taken when the title starts.
  std::string MailAdress;

  // Taken when the title starts.
  Animator* TitleAnimator = nullptr;
  int status = 0;  // 0 intro, 1 menu, 2 starting, 3 leaving, 9 help open
  FadeControllor* Fdc = nullptr;
  PublicValeSc* Pvc = nullptr;
  ScenarioControllorSc* SSc = nullptr;  // declared, not used
  AudioControllor* Adc = nullptr;
  EventSystem* ev = nullptr;

  void Start() override;
  void Update() override;
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;
  // Opens the player's mail application with the inquiry filled in; where nothing can,
  // shows the mail in a panel to copy. The title stays in its menu either way.
  void OpenMailer();
  bool MailPanelOpen() const { return mailPanel_.get() != nullptr; }

  static void DeclareFields(Fields<TitleSc>& f) {
    f.Add("TitleDemo", &TitleSc::TitleDemo).Add("TitleFix", &TitleSc::TitleFix);
    f.Add("HelpObj", &TitleSc::HelpObj).Add("MailPanelTemplate", &TitleSc::MailPanelTemplate);
  }

 private:
  void ShowMenu();
  void MenuPress();
  WeakObject mailPanel_;
};

}  // namespace orv
