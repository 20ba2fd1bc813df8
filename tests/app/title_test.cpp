// The title screen on the game's own content: the intro and its skip, the menu buttons,
// the help panel, and the start of a new run.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/logo_zk_sc.h"
#include "app/mail_panel.h"
#include "app/title_sc.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "services/fade_controllor.h"
#include "services/logo_sc.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv {
namespace {

class Title : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.lang = "en";
    eng = std::make_unique<test::TestEngine>(test::GameContentDir(), o);
    eng->Boot("StartUp");
    eng->Step();
    eng->world().LoadScene("TitleScene");
    eng->Step(2);  // the load happens at the end of the first frame; the title starts in the next
    title = eng->world().Find("Title")->GetComponent<TitleSc>();
  }
  PublicValeSc& State() { return *StartUp::PV->GetComponent<PublicValeSc>(); }
  std::string TitleState() { return title->TitleAnimator->GetCurrentAnimatorStateInfo(0).name; }
  // A frame with the pointer up, then one with it going down on the button tagged `tag`
  // (or an empty corner).
  void PressOn(const std::string& tag) {
    eng->Release();
    eng->Step();
    Vec2 at{4, 4};
    for (GameObject* o : eng->world().OrderedObjects())
      if (o->tag == tag && o->activeInHierarchy())
        if (auto* s = o->GetComponent<Selectable>()) {
          Rect r = s->ScreenRect(eng->world().mainCamera());
          at = {r.x + r.w / 2, r.y + r.h / 2};
        }
    eng->Press(at.x, at.y);
    eng->Step();
  }
  void ToMenu() {
    PressOn("");
    eng->Step();
    ASSERT_EQ(title->status, 1);
  }
  int EffectsPlayed() {
    int n = 0;
    for (auto* s : StartUp::Sps->GetComponents<AudioSource>()) n += s->oneShots;
    return n;
  }
  std::vector<std::string> Scenes() {
    std::vector<std::string> out;
    for (auto& l : eng->trace)
      if (l["event"] == "scene") out.push_back(l["name"]);
    return out;
  }
  int Urls() {
    int n = 0;
    for (auto& l : eng->trace) n += l["event"] == "url";
    return n;
  }
  std::unique_ptr<test::TestEngine> eng;
  TitleSc* title = nullptr;
};

TEST_F(Title, IntroPlaysFirstAndAPressSkipsToTheRestingTitleInTheSameFrame) {
  EXPECT_EQ(title->status, 0);
  EXPECT_EQ(TitleState(), title->TitleDemo->name);
  PressOn("Start_BTN");  // a press anywhere, even on a button, only skips the intro
  EXPECT_EQ(title->status, 1);
  EXPECT_EQ(TitleState(), title->TitleFix->name);
  EXPECT_EQ(EffectsPlayed(), 0);
  // The title music started with the scene and is not cut by the skip.
  auto* music = eng->world().Find("Music")->GetComponents<AudioSource>()[0];
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip->name, "bgm_title");
  EXPECT_TRUE(music->loop);
}

TEST_F(Title, IntroEndsByItselfAtNinetyNinePercent) {
  struct Case {
    float at;
    int status;
  } cases[] = {{0.5f, 0}, {0.985f, 0}, {0.99f, 1}, {1.2f, 1}};
  for (auto c : cases) {
    title->status = 0;
    title->TitleAnimator->Play(title->TitleDemo->name, 0, c.at);
    eng->Step();
    EXPECT_EQ(title->status, c.status) << c.at;
  }
  EXPECT_EQ(TitleState(), title->TitleFix->name);
}

TEST_F(Title, StartPlaysTheButtonSoundFadesOutThenBeginsANewRunInDemoMain) {
  ToMenu();
  State().StageCount = 3;
  State().DemoNo = 2;
  State().Score = 4321;
  int before = EffectsPlayed();
  PressOn("Start_BTN");
  EXPECT_EQ(EffectsPlayed(), before + 1);
  EXPECT_EQ(title->status, 2);
  auto* fade = StartUp::FSc->GetComponent<FadeControllor>();
  EXPECT_EQ(fade->ani->GetCurrentAnimatorStateInfo(0).name, fade->aclip[1]->name);
  EXPECT_EQ(State().StageCount, 3);  // nothing changes until the screen is covered
  int frames = 0;
  while (Scenes().back() != "DemoMain" && frames < 120) {
    eng->Step();
    ++frames;
  }
  EXPECT_TRUE(fade->GetFadeEnd());
  EXPECT_EQ(Scenes().back(), "DemoMain");
  for (auto& l : eng->trace)
    if (l["event"] == "scene" && l["name"] == "DemoMain") {
      EXPECT_EQ(l["StageCount"], 0);
      EXPECT_EQ(l["DemoNo"], 0);
      EXPECT_EQ(l["Score"], 0);
    }
}

TEST_F(Title, TitleStartStoresTheFirstScenario) {
  auto* list = StartUp::SnC->GetComponent<ScenarioControllorSc>();
  ASSERT_FALSE(list->Scenario.empty());
  EXPECT_EQ(State().ScenarioObject, list->Scenario[0]);
}

TEST_F(Title, HelpOpensOnItsButtonAndAnyPressOnlyClosesIt) {
  ToMenu();
  EXPECT_FALSE(title->HelpObj->activeSelf());
  PressOn("Help_BTN");
  EXPECT_EQ(title->status, 9);
  EXPECT_TRUE(title->HelpObj->activeInHierarchy());
  for (const char* tag : {"Start_BTN", "Qes_BTN", ""}) {
    int effects = EffectsPlayed();
    PressOn(tag);
    EXPECT_EQ(title->status, 1) << tag;
    EXPECT_FALSE(title->HelpObj->activeSelf()) << tag;
    EXPECT_EQ(EffectsPlayed(), effects) << tag;
    EXPECT_EQ(Urls(), 0) << tag;
    PressOn("Help_BTN");
    EXPECT_EQ(title->status, 9);
  }
  eng->Step(30);
  EXPECT_EQ(Scenes().back(), "TitleScene");
}

TEST_F(Title, MailButtonOpensTheMailerAndStaysInTheMenu) {
  ToMenu();
  PressOn("Qes_BTN");
  EXPECT_EQ(Urls(), 1);
  EXPECT_EQ(title->status, 1);
  eng->Step(30);
  EXPECT_EQ(Scenes().back(), "TitleScene");
}

// A headless run has nothing to open a mailto URL with, as a desktop without a mail
// application: the title shows the mail instead, copies it on request, and keeps presses
// meant for the panel away from the menu beneath.
TEST_F(Title, WithNothingToOpenTheMailItIsShownToCopy) {
  ToMenu();
  PressOn("Qes_BTN");
  ASSERT_EQ(Urls(), 1);
  ASSERT_TRUE(title->MailPanelOpen());
  GameObject* panelObj = eng->world().Find("MailPanel(Clone)");
  ASSERT_NE(panelObj, nullptr);
  auto* panel = panelObj->GetComponent<MailPanel>();
  EXPECT_EQ(title->MailAdress, "inquiry@orvelle.example");  // from links.json
  EXPECT_EQ(panel->Address->text, title->MailAdress);
  EXPECT_EQ(panel->Subject->text, "Orvelle\u3000お問い合わせ");
  EXPECT_EQ(panel->Body->text.rfind("---------以下の内容はそのままで---------\n\nDevice   : ", 0), 0u) << panel->Body->text;
  EXPECT_NE(panel->Body->text.find("UDID     : " + eng->world().services().deviceUniqueIdentifier()), std::string::npos);

  PressOn("Start_BTN");  // under the panel: nothing starts
  PressOn("Help_BTN");
  eng->Step(5);
  EXPECT_EQ(title->status, 1);
  EXPECT_FALSE(title->HelpObj->activeSelf());
  EXPECT_EQ(EffectsPlayed(), 0);

  PressOn("MailCopy_BTN");
  const nlohmann::json* copied = nullptr;
  for (auto& l : eng->trace)
    if (l["event"] == "clipboard") copied = &l;
  ASSERT_NE(copied, nullptr);
  std::string clip = (*copied)["text"];
  EXPECT_EQ(clip, panel->ClipboardText());
  EXPECT_EQ(clip.rfind("To: inquiry@orvelle.example\nSubject: Orvelle\u3000お問い合わせ\n\n\n\n---------", 0), 0u) << clip;
  EXPECT_EQ(panel->Status->text, "Address, subject and message are on the clipboard.");

  PressOn("MailClose_BTN");
  eng->Step();
  EXPECT_FALSE(title->MailPanelOpen());
  EXPECT_EQ(eng->world().Find("MailPanel(Clone)"), nullptr);
  PressOn("Start_BTN");
  EXPECT_EQ(title->status, 2);
}

TEST(TitleMail, TheAddressIsThePackagersFromLinksJson) {
  test::ScratchContent copy;
  std::filesystem::copy(test::GameContentDir(), copy.root(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  copy.Write("links.json", R"({"inquiryAddress": "team+orvelle@studio.example"})");
  test::TestEngine eng(copy.root());
  eng.Boot("StartUp");
  eng.Step();
  eng.world().LoadScene("TitleScene");
  eng.Step(2);
  auto* title = eng.world().Find("Title")->GetComponent<TitleSc>();
  EXPECT_EQ(title->MailAdress, "team+orvelle@studio.example");
  title->OpenMailer();
  std::string url;
  for (auto& l : eng.trace)
    if (l["event"] == "url") url = l["url"];
  EXPECT_EQ(url.rfind("mailto:team%2Borvelle@studio.example?subject=", 0), 0u) << url;
}

TEST_F(Title, PressesOnNothingOrAnotherTagDoNothing) {
  ToMenu();
  GameObject* other = eng->world().CreateObject("Other");
  other->tag = "Something_BTN";
  other->transform.localPosition = {700, 450, 0};
  other->AddComponent<Button>()->size = {200, 100};
  for (const char* tag : {"", "Something_BTN"}) {
    PressOn(tag);
    EXPECT_EQ(title->ev->currentSelectedGameObject(), *tag ? other : nullptr) << tag;
    EXPECT_EQ(title->status, 1) << tag;
  }
  eng->Step(30);
  EXPECT_EQ(EffectsPlayed(), 0);
  EXPECT_EQ(Urls(), 0);
  EXPECT_FALSE(title->HelpObj->activeSelf());
  EXPECT_EQ(Scenes().back(), "TitleScene");
}

// Both logo scenes play their logo once and then load the title; only the logo scene's
// controller holds the last frame and asks for the opening fade.
TEST(Logos, PlayOnceThenLoadTheTitle) {
  struct Case {
    const char* scene;
    bool frozen;
  } cases[] = {{"LogoScene", true}, {"LogoZkScene", false}};
  for (auto c : cases) {
    EngineOptions o;
    o.lang = "en";
    test::TestEngine eng(test::GameContentDir(), o);
    eng.Boot("StartUp");
    eng.Step();
    auto* fade = StartUp::FSc->GetComponent<FadeControllor>();
    fade->SetFade(1);  // covered, as after the result screen
    eng.world().LoadScene(c.scene);
    eng.Step(2);
    GameObject* logoObj = eng.world().Find("Logo");
    ASSERT_NE(logoObj, nullptr) << c.scene;
    eng.world().DontDestroyOnLoad(logoObj);  // kept past the title's load, to be looked at
    auto* logo = logoObj->GetComponent<LogoSc>();
    auto* zk = logoObj->GetComponent<LogoZkSc>();
    ASSERT_TRUE(c.frozen ? logo != nullptr : zk != nullptr) << c.scene;
    Animator* anim = c.frozen ? logo->LogoAnimator : zk->LogoAnimator;
    ASSERT_NE(anim, nullptr);
    // The logo scene opens with fade code 4; the publisher's logo leaves the fade alone.
    EXPECT_EQ(fade->ani->GetCurrentAnimatorStateInfo(0).name, fade->aclip[c.frozen ? 4 : 1]->name) << c.scene;
    int frames = 0;
    auto scene = [&] {
      std::string last;
      for (auto& l : eng.trace)
        if (l["event"] == "scene") last = l["name"];
      return last;
    };
    while (scene() != "TitleScene" && frames++ < 600) {
      float before = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
      eng.Step();
      if (scene() == "TitleScene") {
        EXPECT_GT(before, 1.0f) << c.scene;  // it moved on only once the logo had played through
        EXPECT_EQ(anim->speed, c.frozen ? 0.f : 1.f) << c.scene;
        EXPECT_EQ(c.frozen ? logo->status : zk->status, 1) << c.scene;
      }
    }
    EXPECT_EQ(scene(), "TitleScene") << c.scene;
  }
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A scene change that fails (here: a scene that is not there) leaves the running scene
// up. A screen covered for the change fades back in, one left uncovered is not touched,
// and the next press goes to the title; the title answers a failure of its own.
TEST(FailedSceneChange, CoveredScreenFadesBackInAndAPressGoesToTheTitle) {
  struct Case {
    const char* running;
    int fadeBefore;   // the fade code the running scene last asked for
    bool fadesIn;     // code 0 plays after the failure
    bool backToTitle; // a press then loads the title
  } cases[] = {
      {"LogoZkScene", 1, true, true},   // left behind its fade-out
      {"LogoZkScene", 0, false, true},  // left while in view, as the battle's end is
      {"TitleScene", 1, false, false},  // the title fades itself back in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.running) + " after fade " + std::to_string(c.fadeBefore));
    EngineOptions o;
    o.lang = "en";
    test::TestEngine eng(test::GameContentDir(), o);
    eng.Boot("StartUp");
    eng.Step();
    eng.world().LoadScene(c.running);
    eng.Step(2);
    auto* fade = StartUp::FSc->GetComponent<FadeControllor>();
    fade->SetFade(c.fadeBefore);
    eng.Step(30);
    ASSERT_TRUE(fade->GetFadeEnd());
    auto scenes = [&] {
      std::vector<std::string> names;
      for (auto& l : eng.trace)
        if (l["event"] == "scene") names.push_back(l["name"]);
      return names;
    };
    const size_t loaded = scenes().size();
    eng.world().LoadScene("NoSuchScene");
    eng.Step(2);
    EXPECT_EQ(scenes().size(), loaded);
    EXPECT_TRUE(eng.world().IsSceneLoaded(c.running));
    const std::string playing = fade->ani->GetCurrentAnimatorStateInfo(0).name;
    if (c.fadesIn) {
      EXPECT_EQ(playing, fade->aclip[0]->name);
      EXPECT_FALSE(fade->GetFadeEnd());
    } else if (std::string(c.running) != "TitleScene") {
      EXPECT_EQ(playing, fade->aclip[size_t(c.fadeBefore)]->name);
    }
    EXPECT_EQ(fade->BackToTitleArmed(), c.backToTitle);
    eng.Step(30);
    eng.Release();
    eng.Step();
    eng.Press(4, 4);
    eng.Step(2);
    if (c.backToTitle) {
      ASSERT_EQ(scenes().size(), loaded + 1);
      EXPECT_EQ(scenes().back(), "TitleScene");
      EXPECT_FALSE(fade->BackToTitleArmed());
    } else {
      EXPECT_EQ(scenes().size(), loaded);
    }
  }
}

}  // namespace
}  // namespace orv
