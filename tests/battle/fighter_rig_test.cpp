// The fighters' rigs hold together in every frame of every clip: each sleeve runs from
// inside the body through the elbow into the hand's cuff, and the neck from under the head
// into the collar, however the clip throws the pieces about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "platform/animator.h"
#include "platform/render.h"

namespace orv {
namespace {

using test::Battle;

// A world point in a sprite's own drawn rectangle, `margin` units inside its edge.
bool Inside(const GameObject& obj, Vec2 world, float margin = 0) {
  const auto* s = obj.GetComponent<SpriteRenderer>();
  Transform::Affine m = obj.transform.WorldMatrix();
  float det = m.a * m.d - m.b * m.c;
  if (!s || det == 0) return false;
  float dx = world.x - m.e, dy = world.y - m.f;
  float x = (m.d * dx - m.c * dy) / det, y = (-m.b * dx + m.a * dy) / det;
  Vec2 k = obj.transform.LossyScale();
  float mx = margin / std::max(k.x, 1e-3f), my = margin / std::max(k.y, 1e-3f);
  float x0 = -s->pivot.x * s->size.x, x1 = x0 + s->size.x;
  float y1 = (1 - s->pivot.y) * s->size.y, y0 = y1 - s->size.y;
  return x >= x0 + mx && x <= x1 - mx && y >= y0 + my && y <= y1 - my;
}

// The world point at a sprite's local (x, y).
Vec2 At(const GameObject& obj, float x, float y) { return obj.transform.WorldMatrix().Apply(x, y); }

// A sleeve runs along its local y from 0 to 100 and on past each joint by half its width:
// the joint at its start (end = false) or at its end.
Vec2 Joint(const GameObject& sleeve, bool end) {
  Vec2 a = At(sleeve, 0, 0), b = At(sleeve, 0, 100);
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  float h = sleeve.GetComponent<SpriteRenderer>()->size.x / 2 / std::max(len, 1e-3f);
  return end ? Vec2{b.x - dx * h, b.y - dy * h} : Vec2{a.x + dx * h, a.y + dy * h};
}

struct Piece {
  const char* upper;
  const char* fore;
  const char* hand;
};

void CheckEveryFrame(GameObject& fighter, const std::string& who) {
  auto* anim = fighter.GetComponent<Animator>();
  ASSERT_TRUE(anim && anim->controller) << who;
  GameObject* body = fighter.FindChild("Body");
  GameObject* neck = fighter.FindChild("Neck");
  ASSERT_TRUE(body && neck) << who;
  const Piece arms[] = {{"ArmL", "ForeL", "HandL"}, {"ArmR", "ForeR", "HandR"}};
  for (const AnimatorState& state : anim->controller->states) {
    anim->speed = 1;
    anim->Play(state.name, 0, 0);
    int frames = int(state.clip->length * 60) + 1;
    for (int f = 0; f <= frames; ++f) {
      anim->Advance(f == 0 ? 0 : 1.f / 60);
      if (anim->GetCurrentAnimatorStateInfo(0).name != state.name) break;
      std::string where = who + " " + state.name + " frame " + std::to_string(f);
      for (const Piece& p : arms) {
        GameObject* upper = fighter.FindChild(p.upper);
        GameObject* fore = fighter.FindChild(p.fore);
        GameObject* hand = fighter.FindChild(p.hand);
        ASSERT_TRUE(upper && fore && hand) << where;
        EXPECT_TRUE(Inside(*body, Joint(*upper, false), 4)) << where << ": " << p.upper << " starts off the body";
        Vec2 elbow = Joint(*fore, false), elbowToo = Joint(*upper, true);
        EXPECT_LT(std::hypot(elbow.x - elbowToo.x, elbow.y - elbowToo.y), 3) << where << ": " << p.upper
                                                                               << " comes apart at the elbow";
        EXPECT_TRUE(Inside(*upper, elbow, 4)) << where;
        EXPECT_TRUE(Inside(*hand, Joint(*fore, true), 4)) << where << ": " << p.hand << " floats off its arm";
      }
      EXPECT_TRUE(Inside(*body, At(*neck, 0, -neck->GetComponent<SpriteRenderer>()->size.y)))
          << where << ": the neck comes out of the collar";
    }
  }
}

TEST(FighterRig, ArmsAndNecksHoldTogetherInEveryFrameOfEveryClip) {
  for (int stage = 1; stage <= 5; ++stage) {
    Battle b(stage);
    ASSERT_TRUE(b.ToPlayerTurn());
    ASSERT_TRUE(b.bm->Player_Object && b.bm->EnemyObject);
    if (stage == 1) CheckEveryFrame(*b.bm->Player_Object, "Virl");
    CheckEveryFrame(*b.bm->EnemyObject, "opponent " + std::to_string(stage));
  }
}

}  // namespace
}  // namespace orv
