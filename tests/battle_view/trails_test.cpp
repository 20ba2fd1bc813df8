// Trail pieces, fading arrows, arrow lines, hit-circle sets and bar meshes, built from
// the game's own templates and art.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "battle_view/arroe_trail.h"
#include "battle_view/arrow_line_sc.h"
#include "battle_view/attack_line.h"
#include "battle_view/create_mesh.h"
#include "battle_view/hit_circle.h"
#include "battle_view/line_trail_sc.h"
#include "platform/world.h"
#include "support/test_world.h"

namespace orv {
namespace {

using test::ScratchContent;
using test::TestEngine;
namespace fs = std::filesystem;

// A path that cannot be opened does not raise an error here: nothing is streamed, and the result
// is an empty string.
std::string ReadGameFile(const std::string& relative) {
  std::ifstream in(fs::path(test::GameContentDir()) / relative);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A scratch folder holding the game's effect templates and art, and a scene with `objects`.
class Effects : public ::testing::Test {
 protected:
  // Call this before Spawn, since eng_ is empty until it runs. The order is fixed: the files and
  // the scene have to be written before the engine is made on that folder. The array is taken by
  // value, so adding the camera leaves the caller's own list alone.
  void Boot(nlohmann::json objects = nlohmann::json::array()) {
    // Templates are copied by name, while the art folder is copied whole, so a test that spawns
    // another template needs its name here. HitCircle is listed although no test spawns it
    // directly, because HitCircleSet makes its copies from it.
    for (const char* t : {"TrailSegment", "HitCircle", "HitCircleSet", "FadingArrow", "ArrowLine", "BarMesh"})
      content_.Write(std::string("templates/") + t + ".json", ReadGameFile(std::string("templates/") + t + ".json"));
    for (auto& f : fs::directory_iterator(fs::path(test::GameContentDir()) / "art/battle/fx")) {
      std::string rel = "art/battle/fx/" + f.path().filename().string();
      content_.Write(rel, ReadGameFile(rel));
    }
    objects.push_back({{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}});
    content_.Scene("S", objects);
    eng_ = std::make_unique<TestEngine>(content_.root());
    eng_->Boot("S");
  }
  GameObject* Spawn(const char* name) { return eng_->world().Instantiate(eng_->world().FindTemplate(name)); }

  // Declared before eng_, so the engine is destroyed first and its content outlives it.
  ScratchContent content_;
  std::unique_ptr<TestEngine> eng_;
};

// Point 20 is set to (5, 7), off the pattern of the others, which would have put it at (60, -20).
// A last point that was worked out or skipped instead of copied would therefore show.
TEST_F(Effects, TrailPieceCopiesAll21PointsAndKeepsNoReference) {
  Boot();
  std::array<Vec3, 21> points{};
  for (int k = 0; k < 21; ++k) points[size_t(k)] = {float(k) * 3, float(-k), -100};
  points[20] = {5, 7, -100};
  GameObject* piece = Spawn("TrailSegment");
  ASSERT_NE(piece, nullptr);
  auto* trail = piece->GetComponent<LineTrailSc>();
  trail->SetTrail(points);
  ASSERT_NE(trail->Lr, nullptr);
  EXPECT_EQ(trail->Lr, piece->GetComponent<LineRenderer>());
  ASSERT_EQ(trail->Lr->positionCount(), 21);
  for (int k = 0; k < 21; ++k) EXPECT_EQ(trail->Lr->positions[size_t(k)], points[size_t(k)]) << "point " << k;
  // Both ends are changed after the call. If the renderer kept a view of the caller's array, the
  // new values would show through below.
  points[20] = {900, 900, -100};
  points[0] = {-900, 0, -100};
  EXPECT_EQ(trail->Lr->positions[20], (Vec3{5, 7, -100}));
  EXPECT_EQ(trail->Lr->positions[0], (Vec3{0, 0, -100}));
}

// SetTrail takes a span of any length. Of 30 points the first 21 are used; 5 points fill indices 0
// to 4 and the count stays 21.
TEST_F(Effects, TrailPieceTakesAtMost21PointsFromAnySpan) {
  Boot();
  std::vector<Vec3> longer(30, Vec3{1, 2, -100});
  std::vector<Vec3> shorter(5, Vec3{3, 4, -100});
  auto* a = Spawn("TrailSegment")->GetComponent<LineTrailSc>();
  a->SetTrail(longer);
  EXPECT_EQ(a->Lr->positionCount(), 21);
  auto* b = Spawn("TrailSegment")->GetComponent<LineTrailSc>();
  b->SetTrail(shorter);  // no read past the end: the rest of the line stays put
  ASSERT_EQ(b->Lr->positionCount(), 21);
  EXPECT_EQ(b->Lr->positions[4], (Vec3{3, 4, -100}));
  EXPECT_EQ(b->Lr->positions[5], (Vec3{0, 0, 0}));
}

// At 60 frames a second the lifetimes are 0.5 s, 3.5 s and 0.2 s. Each case is stepped to one
// frame short of its end and then one more, so an effect that ends a frame early or late fails.
TEST_F(Effects, ShortLivedEffectsRemoveThemselves) {
  struct Case {
    const char* tmpl;
    int framesAt60;  // lifetime in frames
  } cases[] = {{"TrailSegment", 30}, {"FadingArrow", 210}, {"BarMesh", 12}};
  Boot();
  for (const Case& c : cases) {
    // The weak handle turns false once the object is gone, so it can still be asked after the
    // removal, when a plain pointer could not.
    WeakObject obj(Spawn(c.tmpl));
    ASSERT_TRUE(obj) << c.tmpl;
    eng_->Step(c.framesAt60 - 1);
    EXPECT_TRUE(obj) << c.tmpl << " still there one frame before its time";
    eng_->Step(1);
    EXPECT_FALSE(obj) << c.tmpl << " gone on time";
  }
}

// The arrow is part of the scene instead of being spawned, and its alpha is still 1 after boot.
// Frame 1 shows 1.0, frame 2 shows 0.9, frame 10 shows 0.1, and frame 11 is at or below zero.
TEST_F(Effects, FadingArrowFadesOverTenFramesFromItsFirstFrame) {
  Boot({{{"template", "FadingArrow"}, {"name", "Arrow"}}});
  auto* arrow = eng_->world().Find("Arrow")->GetComponent<ArroeTrail>();
  ASSERT_EQ(arrow->spr, arrow->GetComponent<SpriteRenderer>());
  EXPECT_EQ(arrow->al, 1.0f);
  std::vector<float> shown;
  for (int frame = 1; frame <= 12; ++frame) {
    eng_->Step();
    shown.push_back(arrow->spr->color.a);
    // Only the alpha fades; the red channel is read each frame to show that the tint is left
    // alone.
    EXPECT_EQ(arrow->spr->color.r, 1.f);
  }
  EXPECT_EQ(shown[0], 1.0f);
  for (int frame = 2; frame <= 10; ++frame)
    EXPECT_NEAR(shown[size_t(frame - 1)], 1.0f - 0.1f * float(frame - 1), 1e-5f) << "frame " << frame;
  // Repeated steps of 0.1 are not exact in floating point, so the end is pinned by sign: still
  // above zero on frame 10, no longer above it on frame 11.
  EXPECT_GT(shown[9], 0.f);
  EXPECT_LE(shown[10], 0.f);  // frame 11: invisible from here on
  EXPECT_LE(shown[11], 0.f);
}

// The colour is read straight after the spawn with no frame stepped, so the line must be
// transparent before its first update.
TEST_F(Effects, ArrowLineStartsFullyTransparent) {
  Boot();
  GameObject* line = Spawn("ArrowLine");
  EXPECT_EQ(line->GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 0}));
}

// The set hangs under a parent at (77, 88) to show that the spots are world positions. If the
// parent's offset were added, the first copy would be at x = -423 instead of -500. No frame is
// stepped before the copies are read, so they must exist as soon as Instantiate returns.
TEST_F(Effects, HitCircleSetPlacesThreeCopiesAtFixedSpots) {
  Boot();
  GameObject* parent = eng_->world().CreateObject("Holder");
  parent->transform.localPosition = {77, 88, 0};
  GameObject* set = eng_->world().Instantiate(eng_->world().FindTemplate("HitCircleSet"), parent);
  auto* al = set->GetComponent<AttackLine>();
  const std::array<Vec3, 3> spots{Vec3{-500, 0, -20}, Vec3{0, -100, -20}, Vec3{500, -300, -20}};
  EXPECT_EQ(al->HitCirclePosition, spots);
  for (size_t i = 0; i < 3; ++i) {
    GameObject* c = al->HitCircleInstance[i];
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(c->name, "HitCircle(Clone)");
    EXPECT_EQ(c->transform.parent(), nullptr) << "copies have no parent";
    EXPECT_EQ(c->transform.position().x, spots[i].x);
    EXPECT_EQ(c->transform.position().y, spots[i].y);
    EXPECT_EQ(c->transform.localEulerAngles.z, 0.f);
    auto* hc = c->GetComponent<HitCircle>();
    ASSERT_NE(hc, nullptr);
    ASSERT_EQ(hc->HitCircleObj.size(), 2u);
    for (SpriteRenderer* s : hc->HitCircleObj) EXPECT_NE(s, nullptr);
  }
  eng_->Step(5);  // nothing per frame: the copies stay where they were put
  EXPECT_EQ(al->HitCircleInstance[2]->transform.position().x, 500.f);
}

// The offset is the bar's direction turned a quarter and scaled to 4, half the width: 4 * (dy,
// -dx) / length. From (0, 0) to (3, 4) the length is 5, which gives (3.2, -2.4). The other two
// cases are a level bar and one running straight down.
TEST_F(Effects, BarMeshBuildsTwoTrianglesEightUnitsWide) {
  Boot();
  struct Case {
    float x0, y0, x1, y1;
    float nx, ny;  // the expected normal offset
  } cases[] = {{0, 0, 10, 0, 0, -4}, {0, 0, 3, 4, 3.2f, -2.4f}, {5, 5, 5, -15, -4, 0}};
  for (const Case& c : cases) {
    GameObject* bar = Spawn("BarMesh");
    bar->GetComponent<CreateMesh>()->CreateMashBar(c.x0, c.y0, c.x1, c.y1);
    const Mesh& m = bar->GetComponent<MeshRenderer>()->sharedMesh;
    // a and b are the two corners at the start, p and q those at the end. For the second case a is
    // (3.2, -2.4), b is (-3.2, 2.4), p is (6.2, 1.6) and q is (-0.2, 6.4). The triangles a-b-p and
    // p-b-q share the edge b-p.
    const Vec3 a{c.x0 + c.nx, c.y0 + c.ny, -100}, b{c.x0 - c.nx, c.y0 - c.ny, -100};
    const Vec3 p{c.x1 + c.nx, c.y1 + c.ny, -100}, q{c.x1 - c.nx, c.y1 - c.ny, -100};
    const std::vector<Vec3> want{a, b, p, p, b, q};
    ASSERT_EQ(m.vertices.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(m.vertices[i].x, want[i].x, 1e-5f) << "vertex " << i;
      EXPECT_NEAR(m.vertices[i].y, want[i].y, 1e-5f) << "vertex " << i;
      EXPECT_EQ(m.vertices[i].z, -100.f) << "vertex " << i;
    }
    // The shared corners are stored twice, giving six vertices instead of four, so the indices
    // simply count up.
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // In vertex order a, b, p, p, b, q: u goes from 0 to 1 across the bar, and v from 1 at its
    // start to 0 at its end.
    const std::vector<std::array<float, 2>> uvs{{0, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {1, 0}};
    ASSERT_EQ(m.uv.size(), uvs.size());
    for (size_t i = 0; i < uvs.size(); ++i) {
      EXPECT_EQ(m.uv[i].x, uvs[i][0]) << "uv " << i;
      EXPECT_EQ(m.uv[i].y, uvs[i][1]) << "uv " << i;
    }
    EXPECT_EQ(m.normals.size(), 6u);
  }
}

// Equal points have no direction to take a normal from, and dividing by their zero length would
// give unusable vertices.
TEST_F(Effects, BarMeshBetweenEqualPointsLeavesTheMeshAlone) {
  Boot();
  GameObject* bar = Spawn("BarMesh");
  auto* mr = bar->GetComponent<MeshRenderer>();
  // One marker vertex is planted first, so that an untouched mesh can be told from one that was
  // cleared or rebuilt.
  mr->sharedMesh.vertices = {{1, 2, 3}};
  bar->GetComponent<CreateMesh>()->CreateMashBar(4, 4, 4, 4);
  ASSERT_EQ(mr->sharedMesh.vertices.size(), 1u);
  EXPECT_EQ(mr->sharedMesh.vertices[0], (Vec3{1, 2, 3}));
  EXPECT_TRUE(mr->sharedMesh.triangles.empty());
}

}  // namespace
}  // namespace orv
