#pragma once
// One row of a fighter's animation table: the clip whose name is the animator state the
// battle plays, and the opponent's damage faces that go with it.
#include "platform/assets.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

struct AnimationBase {
  const AnimationClip* AnimationClipName = nullptr;  // its name is the animator state's name
  GameObject* face1 = nullptr;                       // unused by the battle
  GameObject* face2 = nullptr;                       // damage face of HP band 1 (face slot 0)
  GameObject* face3 = nullptr;                       // band 2 (slot 1)
  GameObject* face4 = nullptr;                       // band 3 (slot 2)

  static void DeclareFields(Fields<AnimationBase>& f) {
    f.Add("AnimationClipName", &AnimationBase::AnimationClipName)
        .Add("face1", &AnimationBase::face1)
        .Add("face2", &AnimationBase::face2)
        .Add("face3", &AnimationBase::face3)
        .Add("face4", &AnimationBase::face4);
  }
};

}  // namespace orv
