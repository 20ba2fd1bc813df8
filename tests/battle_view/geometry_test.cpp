// The swipe targets measured from an opponent's marker bars: where each segment's ends
// land for known marker and body transforms, the crossed pairing of the hit and out
// markers, the critical length factor and the capture point.
#include <gtest/gtest.h>

#include "battle_view/line_calculate_sc.h"
#include "support/test_world.h"

namespace orv {
namespace {

using test::ScratchContent;
using test::TestEngine;

// Checks how marker bars on an opponent's body turn into the world-space segments and the capture
// point that swipes and taps are tested against. The fixture writes a small scene, boots it and
// keeps pointers to the body and its markers; tests place these, call `CariculateVector` with a
// length factor and read the getters. A segment is centred on the body's world position plus the
// marker's local position times the body's scale, and reaches 50 units times the marker's x scale
// to either side along its turn. Results stay as they are until the next call.
constexpr float kTol = 1e-3f;

// x and y get a tolerance because sines and cosines round, but z must be exactly 0.
void ExpectAt(Vec3 got, float x, float y, const std::string& what) {
  EXPECT_NEAR(got.x, x, kTol) << what;
  EXPECT_NEAR(got.y, y, kTol) << what;
  EXPECT_EQ(got.z, 0.f) << what;
}

// An opponent placed where the battle puts it, its body one level down, four markers on
// the body, wired through the editor fields.
class LineGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Markers are created with nothing but a name; their position, turn and scale come from
    // `Place` in each test.
    auto marker = [](const char* name) { return nlohmann::json{{"name", name}}; };
    content_.Scene(
        "S",
        {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}},
         {{"name", "Enemy"},
          {"position", {-400, -240}},
          {"components",
           {{{"type", "LineCalculateSc"},
             {"Line_Hit_Object", {{"ref", "Enemy/Body/HitBar"}}},
             {"Line_Out_Object", {{"ref", "Enemy/Body/OutBar"}}},
             {"Line_Critical_Object", {{"ref", "Enemy/Body/CriticalBar"}}},
             {"Caputure_Object", {{"ref", "Enemy/Body/Grab"}}},
             {"AnimeObject", {{"ref", "Enemy/Body"}}}}}},
          {"children",
           {{{"name", "Body"},
             {"children", {marker("HitBar"), marker("OutBar"), marker("CriticalBar"), marker("Grab")}}}}}}});
    // The scene has to be written before this, since the engine loads it from the scratch
    // content's root.
    eng_ = std::make_unique<TestEngine>(content_.root());
    eng_->Boot("S");
    GameObject* enemy = eng_->world().Find("Enemy");
    lsc_ = enemy->GetComponent<LineCalculateSc>();
    body_ = enemy->FindChild("Body");
    // The markers are grandchildren of the opponent, so this relies on `FindChild` searching below
    // the first level.
    hitBar_ = enemy->FindChild("HitBar");
    outBar_ = enemy->FindChild("OutBar");
    criticalBar_ = enemy->FindChild("CriticalBar");
    grab_ = enemy->FindChild("Grab");
  }
  // Sets the whole local transform, so nothing is left over from an earlier case in the same test.
  // The y scale stays 1 because only the x scale sets a bar's length.
  static void Place(GameObject* m, float x, float y, float degrees, float scaleX) {
    m->transform.localPosition = {x, y, 0};
    m->transform.localEulerAngles = {0, 0, degrees};
    m->transform.localScale = {scaleX, 1, 1};
  }

  // Declared before the engine, so it is destroyed after it and the content outlives the engine
  // that uses it.
  ScratchContent content_;
  std::unique_ptr<TestEngine> eng_;
  // These pointers do not own anything; the objects belong to the engine's world and are valid
  // only as long as `eng_`.
  LineCalculateSc* lsc_ = nullptr;
  GameObject *body_ = nullptr, *hitBar_ = nullptr, *outBar_ = nullptr, *criticalBar_ = nullptr, *grab_ = nullptr;
};

TEST_F(LineGeometry, EditorFieldsReachTheMarkersAndResultsStartAtZero) {
  EXPECT_EQ(lsc_->Line_Hit_Object, hitBar_);
  EXPECT_EQ(lsc_->Line_Out_Object, outBar_);
  EXPECT_EQ(lsc_->Line_Critical_Object, criticalBar_);
  EXPECT_EQ(lsc_->Caputure_Object, grab_);
  EXPECT_EQ(lsc_->AnimeObject, body_);
  // Steps without a call to `CariculateVector` must leave all seven results at zero.
  eng_->Step(3);  // nothing is computed on its own
  for (Vec3 v : {lsc_->GetHitStartPosition(), lsc_->GetHitEndPosition(), lsc_->GetOutStartPosition(),
                 lsc_->GetOutEndPosition(), lsc_->GetCriticalStartPosition(), lsc_->GetCriticalEndPosition(),
                 lsc_->GetCaputurePosition()})
    EXPECT_EQ(v, (Vec3{0, 0, 0}));
}

// In the first row the centre is (100 + 10, -50 + 20) = (110, -30) and the half length 50 * 2 =
// 100, so the bar runs from x 10 to x 210. With the body scaled by (2, 0.5) the marker's (10, 20)
// becomes a centre at (20, 10), yet the half length stays 50, giving -30 to 70. Start and end keep
// their order through turns, so at 180 degrees the start lies on the right, which matters because
// the crossing test depends on a bar's direction.
TEST_F(LineGeometry, SegmentEndsForKnownTransforms) {
  struct Case {
    const char* what;
    float px, py, degrees, scaleX;  // the marker, local
    float ax, ay, asx, asy;         // the body: world position, local scale
    float sx, sy, ex, ey;           // expected start and end
  } cases[] = {
      {"flat, x scale 2", 10, 20, 0, 2, 100, -50, 1, 1, 10, -30, 210, -30},
      {"turned 90", 10, 20, 90, 2, 100, -50, 1, 1, 110, -130, 110, 70},
      {"turned 30", 0, 0, 30, 1, 0, 0, 1, 1, -43.30127f, -25, 43.30127f, 25},
      {"turned 180", 0, 0, 180, 1, 0, 0, 1, 1, 50, 0, -50, 0},
      // The body's scale moves the centre but does not stretch the bar.
      {"body scaled", 10, 20, 0, 1, 0, 0, 2, 0.5f, -30, 10, 70, 10},
      {"body scaled, turned 90", 10, 20, 90, 1, 5, 5, -1, 3, -5, 15, -5, 115},
      // A negative x scale puts the start on the marker's positive side.
      {"mirrored", 0, 0, 0, -1, 0, 0, 1, 1, 50, 0, -50, 0},
      {"at the battle's spot", 0, 0, 0, 1, -400, -240, 1, 1, -450, -240, -350, -240},
  };
  for (const Case& c : cases) {
    // All three markers are placed alike, so the exchange of hit and out markers cannot affect
    // this table.
    for (GameObject* m : {hitBar_, outBar_, criticalBar_}) Place(m, c.px, c.py, c.degrees, c.scaleX);
    // Sets the world position, which cancels the opponent's own offset of (-400, -240).
    body_->transform.SetPosition({c.ax, c.ay, 0});
    body_->transform.localScale = {c.asx, c.asy, 1};
    lsc_->CariculateVector(1.0f);
    const std::string w = c.what;
    ExpectAt(lsc_->GetHitStartPosition(), c.sx, c.sy, w + ": hit start");
    ExpectAt(lsc_->GetHitEndPosition(), c.ex, c.ey, w + ": hit end");
    ExpectAt(lsc_->GetOutStartPosition(), c.sx, c.sy, w + ": out start");
    ExpectAt(lsc_->GetOutEndPosition(), c.ex, c.ey, w + ": out end");
    ExpectAt(lsc_->GetCriticalStartPosition(), c.sx, c.sy, w + ": critical start");
    ExpectAt(lsc_->GetCriticalEndPosition(), c.ex, c.ey, w + ": critical end");
  }
}

// The body's world position is (-400, -240 + 100) = (-400, -140), and a half length of 50 gives x
// from -450 to -350. The local position alone would put the bar around x 0.
TEST_F(LineGeometry, TheBodysWorldPositionCountsNotItsLocalOne) {
  // Only the out marker is placed, because the hit segment is built from it.
  Place(outBar_, 0, 0, 0, 1);
  body_->transform.localPosition = {0, 100, 0};  // under the opponent at (-400, -240)
  lsc_->CariculateVector(1.0f);
  ExpectAt(lsc_->GetHitStartPosition(), -450, -140, "hit start");
  ExpectAt(lsc_->GetHitEndPosition(), -350, -140, "hit end");
}

// The pairing is crossed on purpose in these expectations: the marker at y -100 is wired as
// `Line_Out_Object` but supplies the hit segment, and the one at y 100 supplies the out segment.
// Opponents' bars must be wired to match, so exchanging the two in the calculation would swap
// their hit and out zones.
TEST_F(LineGeometry, HitComesFromTheOutMarkerAndOutFromTheHitMarker) {
  // With the body at the origin and unscaled, a marker's local position is also its world
  // position.
  body_->transform.SetPosition({0, 0, 0});
  Place(hitBar_, 0, 100, 0, 1);
  Place(outBar_, 0, -100, 0, 1);
  Place(criticalBar_, 0, 0, 0, 1);
  lsc_->CariculateVector(1.0f);
  ExpectAt(lsc_->GetHitStartPosition(), -50, -100, "hit start");
  ExpectAt(lsc_->GetHitEndPosition(), 50, -100, "hit end");
  ExpectAt(lsc_->GetOutStartPosition(), -50, 100, "out start");
  ExpectAt(lsc_->GetOutEndPosition(), 50, 100, "out end");
  ExpectAt(lsc_->GetCriticalStartPosition(), -50, 0, "critical start");
  ExpectAt(lsc_->GetCriticalEndPosition(), 50, 0, "critical end");
  // The fields and the getters hold the same values.
  EXPECT_EQ(lsc_->Hit_Start_Position, lsc_->GetHitStartPosition());
  EXPECT_EQ(lsc_->Out_End_Position, lsc_->GetOutEndPosition());
}

TEST_F(LineGeometry, LengthFactorStretchesOnlyTheCriticalSegmentAboutItsCentre) {
  body_->transform.SetPosition({100, -50, 0});
  Place(hitBar_, 0, 100, 0, 1);
  Place(outBar_, 0, -100, 0, 1);
  Place(criticalBar_, 10, 20, 90, 2);  // centre (110, -30), half length 100 at factor 1
  struct Case {
    float k;
  } cases[] = {{1.0f}, {1.2f}, {1.5f}, {0.5f}};
  for (const Case& c : cases) {
    lsc_->CariculateVector(c.k);
    const std::string w = "factor " + std::to_string(c.k);
    ExpectAt(lsc_->GetCriticalStartPosition(), 110, -30 - 100 * c.k, w + ": start");
    ExpectAt(lsc_->GetCriticalEndPosition(), 110, -30 + 100 * c.k, w + ": end");
    // This centre is (100, -150), from the out marker, and stays the same for each factor.
    ExpectAt(lsc_->GetHitStartPosition(), 50, -150, w + ": hit untouched");
    ExpectAt(lsc_->GetOutEndPosition(), 150, 50, w + ": out untouched");
  }
}

// Uneven values make rounding visible, and the comparison has no tolerance. A factor of 1 must
// therefore give the critical segment bit for bit the same ends as the others, so its calculation
// has to round in the same way.
TEST_F(LineGeometry, AtFactorOneTheCriticalSegmentMatchesTheOthersExactly) {
  for (GameObject* m : {hitBar_, outBar_, criticalBar_}) Place(m, 13.7f, -21.3f, 37.5f, 1.3f);
  body_->transform.SetPosition({-401.5f, 17.25f, 0});
  body_->transform.localScale = {1.1f, 0.9f, 1};
  lsc_->CariculateVector(1.0f);
  EXPECT_EQ(lsc_->GetCriticalStartPosition(), lsc_->GetHitStartPosition());
  EXPECT_EQ(lsc_->GetCriticalEndPosition(), lsc_->GetHitEndPosition());
  EXPECT_EQ(lsc_->GetOutStartPosition(), lsc_->GetHitStartPosition());
}

// The point is the marker's centre: 100 + 30 * 2 = 160 and -50 - 40 * 2 = -130. The body's scale
// moves it, while the marker's own turn and scale, even a negative one, do not.
TEST_F(LineGeometry, CapturePointIgnoresTheMarkersTurnAndScale) {
  body_->transform.SetPosition({100, -50, 0});
  body_->transform.localScale = {2, 2, 1};
  struct Case {
    float degrees, scaleX;
  } cases[] = {{0, 1}, {45, 3}, {-90, -2}};
  for (const Case& c : cases) {
    Place(grab_, 30, -40, c.degrees, c.scaleX);
    lsc_->CariculateVector(1.0f);
    ExpectAt(lsc_->GetCaputurePosition(), 160, -130, "turned " + std::to_string(c.degrees));
  }
}

// The results are a snapshot. Callers must recompute after the opponent's pose changes, or they go
// on testing against the old place.
TEST_F(LineGeometry, ResultsFollowTheMarkersOnlyWhenRecomputed) {
  Place(outBar_, 0, 0, 0, 1);
  body_->transform.SetPosition({0, 0, 0});
  lsc_->CariculateVector(1.0f);
  // Moves the marker without recomputing, so the first check below still has to find the bar at y
  // 0.
  outBar_->transform.localPosition = {0, 300, 0};
  ExpectAt(lsc_->GetHitStartPosition(), -50, 0, "before recomputing");
  lsc_->CariculateVector(1.0f);
  ExpectAt(lsc_->GetHitStartPosition(), -50, 300, "after recomputing");
}

}  // namespace
}  // namespace orv
