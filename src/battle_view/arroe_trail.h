#pragma once
// A fading arrow: fully opaque in its first frame, 0.1 less each frame after (counted in
// frames, as authored), transparent from the eleventh; gone 3.5 s after creation.
#include "platform/object.h"
#include "platform/render.h"

namespace orv {

class ArroeTrail : public Component {
 public:
  static constexpr float kLifetime = 3.5f;  // seconds

  SpriteRenderer* spr = nullptr;
  float al = 1.0f;  // opacity shown in the coming frame

  void Awake() override;
  void Update() override;
};

}  // namespace orv
