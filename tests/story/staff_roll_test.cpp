// The staff roll on the game's content (scrolling, dragging, the end rule), and the
// ending's movers on small scenes of their own.
#include <gtest/gtest.h>

#include <cmath>

#include "story/staff_roll.h"
#include "story_rig.h"

namespace orv {
namespace {

using test::ScratchContent;
using test::StoryRig;
using test::TestEngine;

class StaffRoll : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Enter("StaffRoll", 2, 4);  // as the debug menu enters it
    // The 200-frame bound turns a fade that never ends into a failed assertion instead of a hang,
    // and a fatal failure here keeps the test body from running.
    for (int i = 0; i < 200 && roll().FadeStatus != StaffRollSC::kRunning; ++i) rig.eng.Step();
    ASSERT_EQ(roll().FadeStatus, StaffRollSC::kRunning);
  }
  // Looks the object up by name at each call and dereferences the result, so call it only while
  // the staff roll scene is loaded.
  StaffRollSC& roll() { return *rig.world().Find("Roll")->GetComponent<StaffRollSC>(); }
  float PlaneY() { return roll().BasePlane->transform.localPosition.y; }

  StoryRig rig;
};

TEST_F(StaffRoll, TheEndMarkerRestsAtTheScreensCentreAtTheEndLine) {
  StaffRollSC& sr = roll();
  EXPECT_FLOAT_EQ(sr.EndLine, -0.5f * sr.EndObject->transform.localPosition.y);
  // One unit short of the line, a full scroll step of 2 would overshoot by 1, so this frame shows
  // both the clamp to EndLine and the rest clock starting.
  sr.Pos.y = sr.EndLine - 1;
  rig.eng.Step();
  EXPECT_FLOAT_EQ(PlaneY(), sr.EndLine);
  EXPECT_NEAR(sr.EndObject->transform.position().y, 0, 0.01);
  EXPECT_GT(sr.tmm, 0);
}

TEST_F(StaffRoll, ItScrollsTwoUnitsAFrameAndATapWhileScrollingDrags) {
  const float y0 = PlaneY();
  rig.eng.Step(10);
  EXPECT_FLOAT_EQ(PlaneY(), y0 + 20);
  rig.eng.Press(960, 600);
  rig.eng.Step();
  EXPECT_EQ(roll().Status, StaffRollSC::kDragging);
  // Read after the press frame, so whatever the plane did on that frame stays out of the drag
  // distance.
  const float held = PlaneY();
  rig.eng.Hold(960, 500);  // 100 pixels up on a 1080-high screen: 100 units up
  rig.eng.Step();
  EXPECT_FLOAT_EQ(PlaneY(), held + 100);
  // With the finger still, five frames of scrolling would add 10 units; an unchanged plane shows
  // that dragging suspends the scroll.
  rig.eng.Step(5);
  EXPECT_FLOAT_EQ(PlaneY(), held + 100);  // the plane follows the finger only
  rig.eng.Release();
  // The frame that sees the release only changes the status; the 2-unit step resumes one frame
  // later, hence 100 here and 102 below.
  rig.eng.Step();
  EXPECT_EQ(roll().Status, StaffRollSC::kScrolling);
  EXPECT_FLOAT_EQ(PlaneY(), held + 100);
  rig.eng.Step();
  EXPECT_FLOAT_EQ(PlaneY(), held + 102);  // scrolling goes on from where the drag left it
  EXPECT_EQ(rig.LastScene(), "StaffRoll");
}

TEST_F(StaffRoll, DraggingStopsAtTheEndLineAndAtMinus800) {
  struct Case {
    float toY;  // screen y the finger is dragged to from the middle
    bool toEnd;
  } cases[] = {{540 + 5000, false}, {540 - 8000, true}};
  for (const Case& c : cases) {
    rig.eng.Press(960, 540);
    rig.eng.Step();
    // Ten equal moves, 500 pixels each in the first case, carry the finger far outside the screen,
    // so the limit has to hold over repeated frames. Screen y grows downwards: 5540 pulls the
    // plane down to kLowest, -7460 pushes it up to EndLine.
    for (int i = 1; i <= 10; ++i) {
      rig.eng.Hold(960, 540 + (c.toY - 540) * float(i) / 10);
      rig.eng.Step();
    }
    EXPECT_FLOAT_EQ(PlaneY(), c.toEnd ? roll().EndLine : StaffRollSC::kLowest);
    rig.eng.Release();
    // Two frames let the roll leave the drag, so the next case's press starts a new one.
    rig.eng.Step(2);
  }
}

TEST_F(StaffRoll, OnlyATapAfterMoreThanTwoSecondsAtRestLeavesForTheBoot) {
  StaffRollSC& sr = roll();
  // Exactly 2.0 must not count, because the rule is strictly more than two seconds; this tap
  // becomes an ordinary drag.
  sr.tmm = 2.0f;  // not resting now, so the clock stays at 2.0 when the tap comes
  rig.PressNothing();
  EXPECT_EQ(sr.Status, StaffRollSC::kDragging);
  EXPECT_EQ(sr.FadeStatus, StaffRollSC::kRunning);
  rig.eng.Step(2);
  EXPECT_EQ(sr.Status, StaffRollSC::kScrolling);
  sr.tmm = 2.01f;
  rig.PressNothing();
  EXPECT_EQ(sr.FadeStatus, StaffRollSC::kFadingOut);
  auto logs = rig.Logs();
  // Both taps log the clock, the refused one included.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Time>>>2"), logs.end());
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Time>>>2.01"), logs.end());
  EXPECT_TRUE(rig.StepUntilScene("StartUp"));
}

TEST(StaffRollScreens, ADragMovesThePlaneByTheFingersDistanceInWorldUnits) {
  struct Case {
    int w, h;
    float units;  // for a drag of 100 pixels up
  } cases[] = {{1280, 720, 150}, {1920, 1080, 100}, {2340, 1080, 100}};
  for (const Case& c : cases) {
    StoryRig rig("en", c.w, c.h);
    rig.Enter("StaffRoll", 2, 4);
    auto* sr = rig.world().Find("Roll")->GetComponent<StaffRollSC>();
    for (int i = 0; i < 200 && sr->FadeStatus != StaffRollSC::kRunning; ++i) rig.eng.Step();
    rig.eng.Press(float(c.w) / 2, float(c.h) / 2);
    rig.eng.Step();
    const float held = sr->Pos.y;
    rig.eng.Hold(float(c.w) / 2, float(c.h) / 2 - 100);
    rig.eng.Step();
    EXPECT_NEAR(sr->Pos.y - held, c.units, 1e-3) << c.w << "x" << c.h;
  }
}

// ---- the ending's movers -----------------------------------------------------------------

nlohmann::json Camera() { return {{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}; }

TEST(VirlEndDemo, EachLayerJumpsBackOnceItPassesItsEnd) {
  ScratchContent content;
  content.Scene("E", {Camera(), {{"name", "Bg"}}, {{"name", "Ft"}},
                      {{"name", "Scroller"},
                       {"components", {{{"type", "VirlEndDemo"}, {"VirlEndBg", {{"ref", "Bg"}}},
                                        {"VirlEndFt", {{"ref", "Ft"}}}}}}}});
  TestEngine eng(content.root());
  eng.Boot("E");
  eng.Step();
  auto* s = eng.world().Find("Scroller")->GetComponent<VirlEndDemo>();
  EXPECT_EQ(s->FtPos.x, -98);  // placed at -100 and moved once
  EXPECT_EQ(s->BgPos.x, -470);
  struct Case {
    float ft, bg, ftNext, bgNext;
  } cases[] = {{99, 480, -100, -500}, {98, 470, 100, 500}, {-100, -500, -98, -470}};
  // The layers advance 2 and 30 units a frame and jump only when strictly past 100 and 500. So 99
  // + 2 = 101 returns to -100, but 98 + 2 = 100 stays; likewise 480 + 30 = 510 returns to -500,
  // but 470 + 30 = 500 stays. The overshoot is dropped, not carried over.
  for (const Case& c : cases) {
    // The mover keeps its position in these fields and copies it to the transforms, so a case is
    // set up here and not on the objects.
    s->FtPos.x = c.ft;
    s->BgPos.x = c.bg;
    eng.Step();
    EXPECT_EQ(s->FtPos.x, c.ftNext) << c.ft;
    EXPECT_EQ(s->BgPos.x, c.bgNext) << c.bg;
    EXPECT_EQ(eng.world().Find("Ft")->transform.position().x, c.ftNext);
    EXPECT_EQ(eng.world().Find("Bg")->transform.position().y, -200);
  }
}

TEST(Petals, EachKindDriftsItsWayInACircleForThreeSeconds) {
  ScratchContent content;
  content.Template("V", {{"name", "V"}, {"components", {{{"type", "VirlP_Sc"}}}}});
  content.Template("T", {{"name", "T"}, {"components", {{{"type", "TessaneP_Sc"}}}}});
  content.Scene("P", nlohmann::json::array({Camera()}));
  TestEngine eng(content.root());
  eng.Boot("P");
  struct Case {
    const char* tmpl;
    float minX, maxX;
  } cases[] = {{"V", -1, 8}, {"T", -8, -1}};
  for (const Case& c : cases) {
    // Weak handles turn false once their object is destroyed, which lets the end of the test check
    // the petals' lifetime without touching freed objects.
    std::vector<WeakObject> petals;
    // The drift varies from petal to petal, so a hundred of them are held against the range.
    for (int i = 0; i < 100; ++i)
      petals.push_back(eng.world().Instantiate(eng.world().FindTemplate(c.tmpl), Vec3{10, 20, 5}, 0));
    eng.Step();  // started and moved once
    for (auto& w : petals) {
      // Both kinds are reached through their shared base type.
      auto* p = w.get()->GetComponent<PetalMover>();
      EXPECT_GE(p->AddVec.x, c.minX);
      EXPECT_LE(p->AddVec.x, c.maxX);
      EXPECT_GE(p->AddVec.y, -6);
      EXPECT_LE(p->AddVec.y, 6);
      const Vec3 at = w.get()->transform.position();
      // The mover advances its angle after using it, so the angle behind the current position is
      // one turn back.
      const float angle = p->angle - PetalMover::kTurnPerFrame;
      EXPECT_NEAR(at.x, 10 + p->AddVec.x + 6 * std::cos(angle), 1e-3);
      EXPECT_NEAR(at.y, 20 + p->AddVec.y + 6 * std::sin(angle), 1e-3);
      // Spawned at z 5, the petal is put on the zero plane by its mover.
      EXPECT_EQ(at.z, 0);
    }
    eng.Step(178);  // 2.98 s since they started
    for (auto& w : petals) EXPECT_TRUE(w);
    // 181 frames in all, just over three seconds at 60 a second.
    eng.Step(2);
    for (auto& w : petals) EXPECT_FALSE(w);
  }
}

}  // namespace
}  // namespace orv
