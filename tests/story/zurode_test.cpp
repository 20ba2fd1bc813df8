// The tea break's native ad on our house-ad view: the frame it is drawn in on different
// screens, failed loads retried on later frames with growing delays, one service per
// process, hiding and reloading.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render.h"
#include "story/zurode_main.h"
#include "support/test_world.h"

namespace orv {
namespace {

using test::ScratchContent;
using test::TestEngine;

// Hides the engine's Camera type by name inside this unnamed namespace, which is why the frame
// test below has to spell the type orv::Camera.
nlohmann::json Camera() { return {{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}; }

// `creatives` is a JSON array of template names, the cards the view serves in turn. An empty array
// is a valid value and stands for a view with nothing to serve.
nlohmann::json AdObject(const nlohmann::json& creatives) {
  return {{"name", "NativeAd"},
          {"components",
           {{{"type", "HouseAdView"}, {"IosAppId", "test-ios"}, {"Creatives", creatives}}, {{"type", "Zurode_Main"}}}}};
}

// A placeholder with its position in canvas units and y pointing up. The width stays 711 whatever
// the height, while the tests expect a 960 wide frame for a height of 540, so the frame's width
// has to come from the height (540 * 16 / 9 = 960).
nlohmann::json Quad(float x, float y, float h) {
  return {{"name", "Canvas"},
          {"children", {{{"name", "Quad"}, {"position", {x, y}},
                         {"components", {{{"type", "SpriteRenderer"}, {"size", {711, h}}}}}}}}};
}

// Writes the templates the creatives name. The frame test takes half of this 960 by 540 size (480
// and 270) to find the card's corners, so the two have to change together.
void Cards(ScratchContent& content) {
  for (const char* name : {"Card", "Card2"})
    content.Template(name, {{"name", name},
                            {"components", {{{"type", "SpriteRenderer"}, {"size", {960, 540}}, {"order", 8000}}}}});
}

EngineOptions Screen(int w, int h) {
  EngineOptions o;
  o.screenW = w;
  o.screenH = h;
  return o;
}

std::vector<std::string> Logs(const TestEngine& eng) {
  std::vector<std::string> out;
  for (auto& l : eng.trace)
    if (l["event"] == "log") out.push_back(l["text"]);
  return out;
}

// rfind with start 0 can match at the first character and nowhere else, so a prefix found later in
// a line does not count.
int CountPrefix(const TestEngine& eng, const std::string& prefix) {
  int n = 0;
  for (auto& l : Logs(eng)) n += l.rfind(prefix, 0) == 0;
  return n;
}

// W and H are the screen, lx, ly and rh the quad's position and height, and x, y, w, h the
// expected frame in pixels from the top left. On 2340x1080 the frame is centred at (2340 - 960) /
// 2 = 690. On 1280x720 the scale is 2/3, so a height of 540 becomes 360 and the width 640. A
// height of 540.9 still gives 960x540. The offset (100, -200) moves x from 480 to 580 and y from
// 270 down to 470.
TEST(Zurode_Main, TheAdFrameKeeps16To9OverThePlaceholderOnEveryScreen) {
  struct Case {
    int W, H;
    float lx, ly, rh;
    float x, y, w, h;
  } cases[] = {
      {1920, 1080, 0, 0, 540, 480, 270, 960, 540},
      {2340, 1080, 0, 0, 540, 690, 270, 960, 540},
      {1280, 720, 0, 0, 540, 320, 180, 640, 360},
      {1920, 1080, 0, 0, 540.9f, 480, 270, 960, 540},
      {1920, 1080, 100, -200, 540, 580, 470, 960, 540},
  };
  ScratchContent content;
  Cards(content);
  for (const Case& c : cases) {
    // Each case overwrites the same scene file, so it has to be written before that case's engine
    // boots.
    content.Scene("Ad", {Camera(), AdObject({"Card"}), Quad(c.lx, c.ly, c.rh)});
    TestEngine eng(content.root(), Screen(c.W, c.H));
    eng.Boot("Ad");
    eng.Step();
    Zurode_Main::PlayNative(eng.world().Find("Quad"));
    HouseAdView* view = Zurode_Main::instance->native;
    // Read with no Step after PlayNative: the frame has to be set inside that call.
    const Rect f = view->frame();
    EXPECT_FLOAT_EQ(f.x, c.x) << c.W << "x" << c.H;
    EXPECT_FLOAT_EQ(f.y, c.y) << c.W << "x" << c.H;
    EXPECT_FLOAT_EQ(f.w, c.w) << c.W << "x" << c.H;
    EXPECT_FLOAT_EQ(f.h, c.h) << c.W << "x" << c.H;
    // The card is drawn in exactly that frame.
    eng.Step();
    GameObject* card = view->card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeInHierarchy());
    // The frame is what the view reports. The corners projected through the camera show where the
    // card really lands, so the two are checked separately.
    const orv::Camera* cam = eng.world().mainCamera();
    const Vec3 centre = card->transform.position();
    const float half_w = 480 * card->transform.LossyScale().x, half_h = 270 * card->transform.LossyScale().y;
    // World y points up and screen y down, so the top-left corner adds half_h and the bottom-right
    // one subtracts it.
    const Vec3 tl = cam->WorldToScreenPoint({centre.x - half_w, centre.y + half_h, 0});
    const Vec3 br = cam->WorldToScreenPoint({centre.x + half_w, centre.y - half_h, 0});
    EXPECT_NEAR(tl.x, c.x, 0.01) << c.W << "x" << c.H;
    EXPECT_NEAR(tl.y, c.y, 0.01) << c.W << "x" << c.H;
    EXPECT_NEAR(br.x - tl.x, c.w, 0.01) << c.W << "x" << c.H;
    EXPECT_NEAR(br.y - tl.y, c.h, 0.01) << c.W << "x" << c.H;
  }
}

// Uses the offset case of the frame test, so the logged 580, 470, 960 and 540 are the same
// rectangle. The lines are matched whole, spacing and punctuation included.
TEST(Zurode_Main, ThePlacementIsLoggedAsTheAdPackageSeesIt) {
  ScratchContent content;
  Cards(content);
  content.Scene("Ad", {Camera(), AdObject({"Card"}), Quad(100, -200, 540)});
  TestEngine eng(content.root(), Screen(1920, 1080));
  eng.Boot("Ad");
  eng.Step();
  Zurode_Main::PlayNative(eng.world().Find("Quad"));
  auto logs = Logs(eng);
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Native Connecting :HouseAdView (app test-ios, 1 house ads)"), logs.end());
  EXPECT_NE(std::find(logs.begin(), logs.end(), "SizeCheck / Screen.w : 1920 Screen.h : 1080 Curw : 1920 Cyrh : 1080"),
            logs.end());
  EXPECT_NE(std::find(logs.begin(), logs.end(), "size2 :: x:580 / y: 470 /w: 960 /h;540"), logs.end());
}

TEST(Zurode_Main, AFailedLoadIsRetriedOnLaterFramesWithGrowingDelays) {
  struct Case {
    nlohmann::json creatives;
    const char* error;
  } cases[] = {
      {nlohmann::json::array(), "Native Load Error : test-ios : 3"},  // nothing to serve
      {{"NoSuchCard"}, "Native Load Error : test-ios : 0"},           // a card whose template is gone
  };
  for (const Case& c : cases) {
    ScratchContent content;
    content.Scene("Ad", {Camera(), AdObject(c.creatives)});
    TestEngine eng(content.root(), Screen(1920, 1080));
    eng.Boot("Ad");
    // Errors seen by the end of each frame: the load fails inside the call that asks for
    // it, and the retry waits 1 s, then 2 s, then 4 s (frames at 60 per second).
    struct Check {
      // The first load fails in frame 1, so the retries fall near frames 61, 181 (120 later) and
      // 421 (240 later). Each pair of checks brackets one retry with a few frames to spare on both
      // sides.
      int frame, errors;
    } checks[] = {{1, 1}, {59, 1}, {63, 2}, {178, 2}, {184, 3}, {418, 3}, {426, 4}};
    int frame = 0;
    for (const Check& k : checks) {
      // Check frames count from boot, so this steps just the difference: 1, then 58, then 4, and
      // so on up to 426.
      eng.Step(k.frame - frame);
      frame = k.frame;
      EXPECT_EQ(CountPrefix(eng, c.error), k.errors) << c.error << " by frame " << k.frame;
      EXPECT_EQ(Zurode_Main::instance->native->loadCount(), k.errors);  // one load per failure, never a loop
    }
    EXPECT_FALSE(Zurode_Main::instance->native->loaded());
  }
}

TEST(Zurode_Main, ASecondCopyRemovesItselfAndTheFirstStays) {
  ScratchContent content;
  Cards(content);
  content.Scene("Ad", {Camera(), AdObject({"Card"})});
  TestEngine eng(content.root(), Screen(1920, 1080));
  eng.Boot("Ad");
  eng.Step();
  Zurode_Main* first = Zurode_Main::instance;
  eng.world().LoadScene("Ad");  // the scene comes again with its own copy
  // One frame builds the loaded scene at its end, and the next one starts the new copy, which then
  // finds the first and removes itself.
  eng.Step(2);
  int alive = 0;
  // Destroyed objects are left out, so the count holds even if the list still contains one.
  for (GameObject* o : eng.world().OrderedObjects()) alive += o->name == "NativeAd" && !o->destroyed();
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(Zurode_Main::instance, first);
  // A single connect line shows that the second copy went away without setting up the ad service
  // again.
  EXPECT_EQ(CountPrefix(eng, "Native Connecting :"), 1);
}

TEST(Zurode_Main, HidingHidesTheCardAndAFreshInitLoadsTheNextOne) {
  ScratchContent content;
  Cards(content);
  content.Scene("Ad", {Camera(), AdObject({"Card", "Card2"}), Quad(0, 0, 540)});
  TestEngine eng(content.root(), Screen(1920, 1080));
  eng.Boot("Ad");
  eng.Step();
  // The same view is used to the end of the test: a fresh init changes its card, not the view
  // itself.
  HouseAdView* view = Zurode_Main::instance->native;
  EXPECT_FALSE(view->card()->activeSelf());  // loaded, not shown yet
  Zurode_Main::PlayNative(eng.world().Find("Quad"));
  EXPECT_TRUE(view->card()->activeSelf());
  Zurode_Main::HideNative();
  EXPECT_FALSE(view->card()->activeSelf());
  Zurode_Main::EveryNativeInit();
  eng.Step();
  ASSERT_NE(view->card(), nullptr);
  // The second creative follows the first, and an instance carries its template's name plus
  // "(Clone)".
  EXPECT_EQ(view->card()->name, "Card2(Clone)");
  EXPECT_FALSE(view->shown());
  int cards = 0;
  // The prefix "Card" matches instances of both templates, so a leftover first card would make
  // this 2.
  for (GameObject* o : eng.world().OrderedObjects()) cards += o->name.rfind("Card", 0) == 0 && !o->destroyed();
  EXPECT_EQ(cards, 1);  // the old card went
}

}  // namespace
}  // namespace orv
