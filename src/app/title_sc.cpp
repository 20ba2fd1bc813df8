#include "app/title_sc.h"

#include "app/mail_panel.h"
#include "app/mailer.h"
#include "platform/world.h"
#include "services/audio_controllor.h"
#include "services/content_contract.h"
#include "services/fade_controllor.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"

namespace orv {

void TitleSc::Start() {
  TitleAnimator = GetComponent<Animator>();
  if (TitleAnimator && TitleDemo) TitleAnimator->Play(TitleDemo->name);
  status = 0;
  Fdc = StartUp::FSc->GetComponent<FadeControllor>();
  Pvc = StartUp::PV->GetComponent<PublicValeSc>();
  // Every new game plays the first scenario of the list.
  auto* list = StartUp::SnC->GetComponent<ScenarioControllorSc>();
  Pvc->ScenarioObject = list->Scenario.empty() ? nullptr : list->Scenario[0];
  ev = world().eventSystem();
  Adc = StartUp::Sps->GetComponent<AudioControllor>();
  MailAdress = world().links().inquiryAddress;
  Fdc->SetFade(4);
}

void TitleSc::ShowMenu() {
  if (TitleAnimator && TitleFix) TitleAnimator->Play(TitleFix->name);
  status = 1;
}

void TitleSc::MenuPress() {
  GameObject* selected = ev ? ev->currentSelectedGameObject() : nullptr;
  if (!selected) return;
  if (selected->tag == "Start_BTN") {
    Adc->SetSE(0);
    status = 2;
    Fdc->SetFade(1);
  } else if (selected->tag == "Qes_BTN") {
    OpenMailer();
  } else if (selected->tag == "Help_BTN") {
    HelpObj->SetActive(true);
    status = 9;
  }
}

void TitleSc::Update() {
  bool pressed = world().input().GetMouseButtonDown(0);
  switch (status) {
    case 0:  // intro: ends by itself just short of its end, or at once on a press
      if (pressed || (TitleAnimator && TitleAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 0.99f))
        ShowMenu();
      break;
    case 1:  // menu; while the mail panel is up, presses are its own
      if (pressed && !MailPanelOpen()) MenuPress();
      break;
    case 2:  // starting: a new run once the screen is covered
      if (Fdc->GetFadeEnd()) {
        Pvc->DemoNo = 0;
        Pvc->StageCount = 0;
        Pvc->Score = 0;
        world().LoadScene("DemoMain");
        status = 3;
      }
      break;
    case 3:  // leaving: still here a frame later only when the scene could not be loaded
             // (broken content, logged); the title comes back and the menu works again
      Fdc->SetFade(4);
      ShowMenu();
      break;
    case 9:  // help open: any press closes it, buttons included
      if (pressed) {
        HelpObj->SetActive(false);
        status = 1;
      }
      break;
    default:
      break;
  }
}

void TitleSc::OpenMailer() {
  InquiryMail mail = ComposeInquiryMail(MailAdress, DeviceInfoOf(world().services()));
  if (world().services().OpenURL(mail.url)) return;
  // Nothing opened it (the platform has logged why): the player can still send it by hand.
  if (MailPanelOpen()) return;
  const Template* tmpl = MailPanelTemplate ? MailPanelTemplate : world().FindTemplate("MailPanel");
  GameObject* panel = tmpl ? world().Instantiate(tmpl) : nullptr;
  auto* mp = panel ? panel->GetComponent<MailPanel>() : nullptr;
  if (!mp) return;
  mailPanel_ = panel;
  mp->Show(mail);
}

void TitleSc::CheckAuthoredContent(std::vector<std::string>& problems) const {
  const Animator* a = GetComponent<Animator>();
  const std::pair<const char*, const AnimationClip*> clips[] = {{"TitleDemo", TitleDemo}, {"TitleFix", TitleFix}};
  for (const auto& [what, clip] : clips) {
    if (!clip) problems.push_back(std::string(what) + ": not set");
    else RequireState(problems, what, a, clip->name);
  }
}

}  // namespace orv
