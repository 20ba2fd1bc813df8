// The battle HUD on the game's own BattleHUD template: the consoles' entry, the guide and
// banner, the debug labels, the share and capture buttons, the meter and the flower icons.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_view/console_sc.h"
#include "battle_view/hud_fixture.h"
#include "battle_view/mator_mask_sc.h"
#include "battle_view/message_contollor.h"
#include "platform/animator.h"
#include "texts/script_data.h"

namespace orv {
namespace {

using test::HudSetup;
using test::HudWorld;

// The order is part of the contract: the STAGE_IN test pairs these four animators by index with
// the state names in its entries array, so a reordering here must be matched there.
std::vector<Animator*> EntryAnimators(const UI_Contollor& ui) {
  return {ui.PlayerConsoleAnime, ui.EnemyConsoleAnime, ui.ScoreConsoleAnime, ui.MatorBaseAnime};
}

// A normalized time of 1.0 means one full pass of the clip, and the comparison is strict: an
// animator at exactly 1.0 still counts as sliding, and a single late console holds back the whole
// answer.
bool AllPlayedThrough(const UI_Contollor& ui) {
  for (Animator* a : EntryAnimators(ui))
    if (!(a->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f)) return false;
  return true;
}

// Each switch value needs a world of its own, because the fixture writes DebugTextOn to the global
// state before it creates the HUD, and the lists are checked after the HUD's first step.
TEST(UI_Contollor, WhenCreatedItRestsWithTheGuideFrozenAndDebugListsByTheSwitch) {
  for (bool debugText : {false, true}) {
    HudWorld w({.debugText = debugText});
    w.eng->Step();
    EXPECT_EQ(w.ui->status, UI_STATUS::STAY);
    EXPECT_FALSE(w.ui->GetStatus());
    // Speed 0 holds the guide on its first frame, so no turn is announced until SetGuideMessage
    // sets the speed to 1.
    EXPECT_EQ(w.ui->GuideConsoleAnime->speed, 0);
    EXPECT_EQ(w.ui->DebugListP->activeSelf(), debugText);
    EXPECT_EQ(w.ui->DebugListE->activeSelf(), debugText);
    for (Animator* a : EntryAnimators(*w.ui)) EXPECT_NE(a, nullptr);
  }
}

// SetStatus only stores the request. The next step starts the four slides and moves the status to
// WAIT, and later steps turn it to END once the slowest console is through.
TEST(UI_Contollor, StatusIsReadyOnlyOnceAllFourConsolesHaveSlidIn) {
  HudWorld w;
  w.eng->Step();
  w.ui->SetStatus(UI_STATUS::STAGE_IN);
  w.eng->Step();
  EXPECT_EQ(w.ui->status, UI_STATUS::WAIT);
  const char* entries[] = {"PCstart", "ECstart", "scoreStart", "meterStart"};
  auto anims = EntryAnimators(*w.ui);
  for (size_t i = 0; i < anims.size(); ++i) EXPECT_EQ(anims[i]->GetCurrentAnimatorStateInfo(0).name, entries[i]);
  int frames = 0;
  // The cap of 600 frames turns a slide that never finishes into a failed GetStatus check below
  // instead of a hung test.
  while (w.ui->status == UI_STATUS::WAIT && frames < 600) {
    // The reading has to be taken before the step, since the HUD judges the animators by the times
    // the previous step left. Comparing it with END afterwards catches both a status that turns a
    // frame early and one that turns a frame late.
    bool ready = AllPlayedThrough(*w.ui);  // what the next step will see
    EXPECT_FALSE(w.ui->GetStatus());
    w.eng->Step();
    ++frames;
    EXPECT_EQ(w.ui->status == UI_STATUS::END, ready) << "frame " << frames;
  }
  EXPECT_TRUE(w.ui->GetStatus());
  EXPECT_GT(frames, 1);  // the slide takes time
  // STAGE_START: the start message plays, and with the consoles long in place the HUD
  // is ready again one step later, without waiting for the banner.
  w.ui->MS_controllor->SetMesSpeed(0);
  // The banner was frozen just above, so the speed of 1 seen after the step can only come from the
  // start message. One step plays it and goes to WAIT, the second finds the consoles already
  // through and goes to END.
  w.ui->SetStatus(UI_STATUS::STAGE_START);
  EXPECT_FALSE(w.ui->GetStatus());
  w.eng->Step();
  EXPECT_EQ(w.ui->status, UI_STATUS::WAIT);
  EXPECT_FALSE(w.ui->GetStatus());
  EXPECT_EQ(w.ui->MS_controllor->anim->GetCurrentAnimatorStateInfo(0).name, "Start");
  EXPECT_EQ(w.ui->MS_controllor->anim->speed, 1);
  w.eng->Step();
  EXPECT_TRUE(w.ui->GetStatus());
  // The HUD is ready while the banner is still playing, so code that must wait for the message has
  // to ask MS_AnimeLastCheck as well as GetStatus.
  EXPECT_FALSE(w.ui->MS_AnimeLastCheck());
}

// No step is run between setting and reading, so requests such as STAGE_IN are never carried out
// here and GetStatus is tested as a plain comparison with END.
TEST(UI_Contollor, GetStatusIsTrueInEndOnly) {
  HudWorld w;
  for (auto st : {UI_STATUS::INITIALIZE, UI_STATUS::STAGE_IN, UI_STATUS::STAGE_START, UI_STATUS::STAY,
                  UI_STATUS::WAIT, UI_STATUS::END}) {
    w.ui->SetStatus(st);
    EXPECT_EQ(w.ui->GetStatus(), st == UI_STATUS::END);
  }
}

TEST(UI_Contollor, GuideMessagesPlayTheTurnAnnouncements) {
  HudWorld w;
  w.eng->Step();
  Animator* guide = w.ui->GuideConsoleAnime;
  // The state at rest is remembered so that NO_TEXT can be shown to change neither the speed nor
  // the state.
  std::string idle = guide->GetCurrentAnimatorStateInfo(0).name;
  w.ui->SetGuideMessage(GUID_MESSAGE::NO_TEXT);
  EXPECT_EQ(guide->speed, 0);
  EXPECT_EQ(guide->GetCurrentAnimatorStateInfo(0).name, idle);
  struct Case {
    GUID_MESSAGE message;
    const char* state;
    const char* shown;
    const char* hidden;
  } cases[] = {{GUID_MESSAGE::HIPPATAKE, "playerStart", "GuideConsole/Player", "GuideConsole/Enemy"},
               {GUID_MESSAGE::SAKERO, "enemyStart", "GuideConsole/Enemy", "GuideConsole/Player"}};
  for (const Case& c : cases) {
    // The previous case leaves the guide running at speed 1, so it is frozen again to prove that
    // this message restarts it.
    guide->speed = 0;
    w.ui->SetGuideMessage(c.message);
    EXPECT_EQ(guide->speed, 1);
    EXPECT_EQ(guide->GetCurrentAnimatorStateInfo(0).name, c.state);
    // The state changes at once, but the labels are checked after 30 frames of the clip. In the
    // second case the hidden label is the one the first case put up, so the switch from one side
    // to the other is covered too.
    w.eng->Step(30);
    EXPECT_TRUE(w.Child(c.shown)->activeSelf()) << c.state;
    EXPECT_FALSE(w.Child(c.hidden)->activeSelf()) << c.state;
    // The announcement is the turn's text from the system table.
    EXPECT_EQ(w.Child(c.shown)->GetComponent<RichText>()->text,
              ScriptDataSystemCV::Get(c.message == GUID_MESSAGE::HIPPATAKE ? "pturn" : "eturn"));
  }
}

TEST(UI_Contollor, EachMessageUnfreezesTheBannerAndPlaysItsState) {
  HudWorld w;
  w.eng->Step();
  struct Case {
    // A pointer to member lets one loop drive all five message calls; it is invoked on the HUD
    // with the ->* operator.
    void (UI_Contollor::*op)();
    const char* state;
    const char* label;
    const char* key;
  } cases[] = {{&UI_Contollor::SetMesStart, "Start", "StartText", "battle"},
               {&UI_Contollor::SetMesWin, "Win", "WinText", "win"},
               {&UI_Contollor::SetMesLose, "Lose", "LoseText", "lose"},
               {&UI_Contollor::SetMesRushStart, "RashStart", "RushText", "rush"},
               {&UI_Contollor::SetMesRushFinish, "RashFinish", "FinishText", "r_end"}};
  Animator* banner = w.ui->MS_controllor->anim;
  for (const Case& c : cases) {
    // Every case starts from a frozen banner, otherwise the speed of 1 left by the case before
    // would hide a message that forgets to unfreeze it.
    w.ui->SetMesSpeed(0);
    EXPECT_EQ(banner->speed, 0);
    (w.ui->*c.op)();
    EXPECT_EQ(banner->speed, 1) << c.state;
    EXPECT_EQ(banner->GetCurrentAnimatorStateInfo(0).name, c.state);
    // From the second case on, the banner has just played an earlier message to its end, so this
    // also shows that a new message starts the finished check afresh.
    EXPECT_FALSE(w.ui->MS_AnimeLastCheck());
    w.eng->Step(5);
    EXPECT_TRUE(w.Child(std::string("MessageBanner/") + c.label)->activeSelf()) << c.state;
    EXPECT_EQ(w.Get<RichText>(std::string("MessageBanner/") + c.label)->text, ScriptDataSystemCV::Get(c.key));
    float length = banner->GetCurrentAnimatorStateInfo(0).length;
    // Rounding up covers a last partial frame, and the extra one carries the time past the end. A
    // clip of 1.1 s at 0.5 s a frame gives ceil(2.2) + 1 = 4 frames. The length must be read while
    // the banner is in this message's state.
    int frames = int(std::ceil(length / w.world().time().deltaTime)) + 1;
    w.eng->Step(frames);
    EXPECT_TRUE(w.ui->MS_AnimeLastCheck()) << c.state;
  }
}

// Win and lose clear an announcement that is up or still coming in, while the rush messages and an
// announcement that has already run out leave the guide's state as it was.
TEST(UI_Contollor, TheEndBannerSendsOffATurnAnnouncementStillUpAndLeavesTheRestAlone) {
  struct Case {
    void (UI_Contollor::*op)();
    int framesIn;      // of the announcement before the banner comes
    bool cleared;
  } cases[] = {{&UI_Contollor::SetMesWin, 40, true},        // on screen: it slides off
               {&UI_Contollor::SetMesLose, 40, true},
               {&UI_Contollor::SetMesWin, 5, true},         // still coming in: not shown at all
               {&UI_Contollor::SetMesLose, 200, false},     // long gone: nothing to do
               {&UI_Contollor::SetMesRushStart, 40, false},  // the rush keeps its turn banner
               {&UI_Contollor::SetMesRushFinish, 40, false}};
  for (const Case& c : cases) {
    // A new world for each case keeps the guide's state and position from leaking into the next,
    // since framesIn counts from a fresh announcement.
    HudWorld w;
    w.eng->Step();
    Animator* guide = w.ui->GuideConsoleAnime;
    GameObject* console = w.Child("GuideConsole");
    w.ui->SetGuideMessage(GUID_MESSAGE::HIPPATAKE);
    w.eng->Step(c.framesIn);
    // The name is taken right before the banner call, so the cases that clear nothing can demand
    // the very same state 20 frames later.
    std::string before = guide->GetCurrentAnimatorStateInfo(0).name;
    (w.ui->*c.op)();
    w.eng->Step(20);
    float x = console->transform.localPosition.x;
    if (c.cleared) {
      EXPECT_NE(guide->GetCurrentAnimatorStateInfo(0).name, "playerStart") << c.framesIn;
      // A console 1400 or more from the centre counts as gone, on either side, so the direction it
      // leaves in is not fixed: 1500 and -1500 pass, 0 fails.
      EXPECT_TRUE(x >= 1400 || x <= -1400) << c.framesIn << " frames in: the announcement is still at x " << x;
    } else {
      EXPECT_EQ(guide->GetCurrentAnimatorStateInfo(0).name, before) << c.framesIn;
    }
  }
}

// Numbers are cut toward zero, not rounded: 99.9 shows as 99 and 12.7 as 12, and -0.5 becomes a
// plain 0 without a minus sign. The labels change at the call itself, with no step in between.
TEST(UI_Contollor, DebugLabelsShowWholeNumbersAndTheGivenWords) {
  HudWorld w({.debugText = true});
  w.ui->SetTextHpP(99.9f);
  w.ui->SetTextHpE(500);
  w.ui->SetTextPowP(12.7f);
  w.ui->SetTextPowE(-0.5f);
  w.ui->SetTextP("-------");
  w.ui->SetTextE("EnemyWait");
  w.ui->SetTextAttackP("HIT");
  w.ui->SetTextAttackE("------");
  struct Case {
    Text* label;
    const char* shown;
  } cases[] = {{w.ui->P_HP, "99"},      {w.ui->E_HP, "500"},       {w.ui->P_Pow, "12"},  {w.ui->E_Pow, "0"},
               {w.ui->P_Anime, "-------"}, {w.ui->E_Anime, "EnemyWait"}, {w.ui->P_str, "HIT"}, {w.ui->E_str, "------"}};
  for (const Case& c : cases) EXPECT_EQ(c.label->text, c.shown);
}

// Stages count from 0 and the text keys from 1, so stage 0 reads enemy1n and stage 4 reads
// enemy5n.
TEST(StageNameSet, TheOpponentsConsoleNamesThisStagesOpponent) {
  for (int stage = 0; stage < 5; ++stage) {
    HudWorld w({.language = 0});
    // The stage has to be set before this first step: the fixture creates the HUD but does not
    // step it, and the name is compared once that step has run.
    w.pv->StageCount = stage;
    w.eng->Step();
    EXPECT_EQ(w.Get<RichText>("EnemyConsole/Name")->text,
              ScriptDataSystemCV::Get("enemy" + std::to_string(stage + 1) + "n"));
    // If the table gave empty text for the key, both sides of the comparison above would still
    // agree, so the text itself is checked too.
    EXPECT_FALSE(w.Get<RichText>("EnemyConsole/Name")->text.empty());
  }
}

TEST(UI_Contollor, ShareButtonShowsAndHides) {
  HudWorld w;
  EXPECT_EQ(w.ui->TweetButton->tag, "Tweet_BTN");
  w.ui->TweetButtonSet(true);
  // activeInHierarchy also needs every parent to be active, so a button switched on under a hidden
  // parent would fail here.
  EXPECT_TRUE(w.ui->TweetButton->activeInHierarchy());
  w.ui->TweetButtonSet(false);
  EXPECT_FALSE(w.ui->TweetButton->activeInHierarchy());
}

TEST(UI_Contollor, CaptureButtonLandsOnTheCapturePointAtEveryScreenHeight) {
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}};
  // The point is given for a screen 1080 high; multiplying by k turns it into the units of the
  // screen under test before it is handed over.
  const Vec3 capture{-380, -120, 0};
  for (Size s : sizes) {
    HudWorld w({.screenW = s.w, .screenH = s.h});
    w.eng->Step();
    float k = float(s.h) / 1080.f;
    // At 1280x720 k is 2/3, so the argument is about (-253.3, -80), the button's local position
    // (-126.7, -40) and its local scale 1/3. The returned point is (-380, -120) again. The 2340
    // wide screen has k = 1 like 1920x1080, which shows that the width plays no part.
    Vec3 q = w.ui->TapButtonSet(capture * k);
    Transform& t = w.ui->TapButton->transform;
    EXPECT_FLOAT_EQ(t.localPosition.x, capture.x * k * 0.5f);
    EXPECT_FLOAT_EQ(t.localPosition.y, capture.y * k * 0.5f);
    EXPECT_FLOAT_EQ(t.localScale.x, k * 0.5f);
    EXPECT_FLOAT_EQ(t.localScale.y, k * 0.5f);
    // The battle tests a touch against q: it must be where the button is drawn, on the
    // opponent's capture point, at one size on screen relative to the screen's height.
    EXPECT_NEAR(q.x, capture.x, 0.01f) << s.w << "x" << s.h;
    EXPECT_NEAR(q.y, capture.y, 0.01f) << s.w << "x" << s.h;
    // With a local scale of k * 0.5, a scale of 1 overall means the parents contribute 2 / k, the
    // same factor that brings the local position back to the capture point.
    EXPECT_NEAR(t.LossyScale().x, 1.0f, 1e-5f);
    // The button is put away by moving it far to the right, so a later TapButtonSet has to place
    // it again.
    w.ui->TapButtonESet();
    EXPECT_EQ(t.localPosition, (Vec3{10000, 0, 0}));
  }
}

TEST(MatorMaskSc, MaskAndFlowerKeepTheirDistance) {
  HudWorld w;
  auto* meter = w.ui->MatorBase->GetComponent<MatorMaskSc>();
  // The mask sits at (tm - 90) * 3 and the flower 150 to its right: 10.5 gives -79.5 * 3 = -238.5
  // for the mask and -88.5 for the flower. Height and depth stay at 5 and 0.
  struct Case {
    float tm, maskX, flowerX;
  } cases[] = {{90, 0, 150}, {0, -270, -120}, {10.5f, -238.5f, -88.5f}};
  for (const Case& c : cases) {
    meter->SetMask(c.tm);
    EXPECT_EQ(meter->MaskObj->transform.localPosition, (Vec3{c.maskX, 5, 0}));
    EXPECT_EQ(meter->VirlObj->transform.localPosition, (Vec3{c.flowerX, 5, 0}));
  }
}

TEST(MatorMaskSc, TheMetersEntryDrivesItAndRestsAtNinety) {
  HudWorld w;
  w.eng->Step();
  auto* meter = w.ui->MatorBase->GetComponent<MatorMaskSc>();
  w.ui->SetStatus(UI_STATUS::STAGE_IN);
  w.eng->Step(20);
  // Sampled 20 frames into the slide; its difference from 150 at the end proves that the entry
  // moves the meter and that it was not simply resting there all along.
  float midRun = meter->VirlObj->transform.localPosition.x;
  for (int i = 0; i < 600 && !w.ui->GetStatus(); ++i) w.eng->Step();
  // The resting positions mean something only after the entry is over, so the test stops here if
  // the 600 steps ran out first.
  ASSERT_TRUE(w.ui->GetStatus());
  EXPECT_EQ(meter->MaskObj->transform.localPosition, (Vec3{0, 5, 0}));
  EXPECT_EQ(meter->VirlObj->transform.localPosition, (Vec3{150, 5, 0}));
  EXPECT_NE(midRun, 150);
}

// ---- flower icons ---------------------------------------------------------------------

ConsoleSc* PlayerConsole(HudWorld& w) { return w.ui->PlayerConsole->GetComponent<ConsoleSc>(); }

// The index is not checked, and the icon needs an Animator; the tests below ask only for the first
// five icons of the game's console.
std::string IconState(const ConsoleSc& c, int i) {
  return c.HpIcon[size_t(i)]->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
}

// The first icon appears on the first step and each further one four frames later, so icon n,
// counted from 1, appears on frame 1 + 4 * (n - 1), which puts the fifth on 17. The status drops
// to 0 on that same frame.
TEST(ConsoleSc, IconsStartHiddenAndAppearOneEveryFourFrames) {
  HudWorld w;
  w.eng->Step();
  ConsoleSc* c = PlayerConsole(w);
  EXPECT_EQ(c->IconLength, int(c->HpIcon.size()));
  for (GameObject* icon : c->HpIcon) EXPECT_FALSE(icon->activeSelf());
  c->Icon_Init(100, 500);
  EXPECT_EQ(c->IconCount, 5);
  EXPECT_EQ(c->status, 1);
  // Holds the first frame each icon was seen active; 0 stands for never, which is why the frames
  // are counted from 1.
  std::vector<int> appeared(c->HpIcon.size(), 0);
  for (int frame = 1; frame <= 20; ++frame) {
    w.eng->Step();
    for (size_t i = 0; i < c->HpIcon.size(); ++i)
      if (!appeared[i] && c->HpIcon[i]->activeSelf()) appeared[i] = frame;
    EXPECT_EQ(c->status, frame < 17 ? 1 : 0) << frame;
  }
  EXPECT_EQ(appeared, (std::vector<int>{1, 5, 9, 13, 17, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(IconState(*c, i), c->FlowerStart->name);
}

// The count is hp / perIcon rounded up: 401 / 100 needs a fifth icon, 400 / 100 exactly four, and
// half a point still keeps one.
TEST(ConsoleSc, IconCountIsTheNumberOfStartedBlocks) {
  HudWorld w;
  ConsoleSc* c = PlayerConsole(w);
  struct Case {
    float perIcon, hp;
    int icons;
  } cases[] = {{100, 500, 5}, {100, 401, 5}, {100, 400, 4}, {100, 1, 1}, {100, 0.5f, 1}, {250, 1000, 4}};
  for (const Case& k : cases) {
    c->Icon_Init(k.perIcon, k.hp);
    EXPECT_EQ(c->IconCount, k.icons) << k.hp;
  }
  // Set by hand so that the drop to 0 can only come from the call with no HP. The count of 4
  // checked afterwards is left over from the last case, 1000 / 250.
  c->status = 1;
  c->Icon_Init(100, 0);  // stops the appearance and changes nothing else
  EXPECT_EQ(c->status, 0);
  EXPECT_EQ(c->IconCount, 4);
}

TEST(ConsoleSc, LostIconsPlayTheLostStateAndNeverComeBack) {
  HudWorld w;
  w.eng->Step();
  ConsoleSc* c = PlayerConsole(w);
  c->Icon_Init(100, 500);
  w.eng->Step(20);
  // 250 HP at 100 an icon rounds up to 3, so the icons at index 3 and 4 go to the lost state and
  // the first three keep theirs.
  c->Icon_Change(250);
  EXPECT_EQ(c->IconCount, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(IconState(*c, i), i < 3 ? c->FlowerStart->name : c->FlowerEnd->name) << i;
  c->Icon_Change(260);  // same count: nothing new
  EXPECT_EQ(c->IconCount, 3);
  // At exactly 0 every icon is lost but IconCount keeps its last value, so the count alone does
  // not tell that the flowers are gone.
  c->Icon_Change(0);
  EXPECT_EQ(c->IconCount, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(IconState(*c, i), c->FlowerEnd->name) << i;
  // Another 60 frames give any leftover appearance or transition time to bring an icon back.
  w.eng->Step(60);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(IconState(*c, i), c->FlowerEnd->name) << i;
}

TEST(ConsoleSc, MoreIconsThanTheConsoleOrItsTableHoldStayWithinThem) {
  // The game's consoles have ten icons; a scratch console has twelve, more than the
  // ten-entry countdown table.
  test::ScratchContent content;
  nlohmann::json icons = nlohmann::json::array(), refs = nlohmann::json::array();
  for (int i = 0; i < 12; ++i) {
    icons.push_back({{"name", "Icon" + std::to_string(i)}});
    refs.push_back({{"ref", "Console/Icon" + std::to_string(i)}});
  }
  content.Scene("S", {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}},
                      {{"name", "Console"}, {"components", {{{"type", "ConsoleSc"}, {"HpIcon", refs}}}},
                       {"children", icons}}});
  // The engine runs on the scratch folder, so content is declared before it and is destroyed after
  // it.
  test::TestEngine eng(content.root());
  eng.Boot("S");
  ConsoleSc* twelve = eng.world().Find("Console")->GetComponent<ConsoleSc>();
  HudWorld w;
  ConsoleSc* ten = PlayerConsole(w);
  // Each console must be stepped by the engine that owns its world. The icons of the scratch
  // console carry no Animator, so its run also covers icons with nothing to play.
  struct Case {
    ConsoleSc* console;
    test::TestEngine* engine;
  } cases[] = {{twelve, &eng}, {ten, w.eng.get()}};
  for (const Case& k : cases) {
    k.console->Icon_Init(100, 1500);  // 15 icons asked
    EXPECT_EQ(k.console->IconCount, 10);
    // At four frames an icon the tenth appears on frame 37, so 60 frames are enough for the status
    // to fall back to 0.
    k.engine->Step(60);
    EXPECT_EQ(k.console->status, 0);
    int shown = 0;
    for (GameObject* icon : k.console->HpIcon) shown += icon->activeSelf();
    // On the console of twelve this also means that the last two icons were hidden at the start
    // and stay hidden.
    EXPECT_EQ(shown, 10);
    k.console->Icon_Change(2000);  // more than ever: still within the icons
    EXPECT_EQ(k.console->IconCount, 10);
    k.console->Icon_Change(0);
    k.console->Icon_Change(-150);  // below zero: no icon left, none indexed below 0
    EXPECT_EQ(k.console->IconCount, 0);
  }
}

}  // namespace
}  // namespace orv
