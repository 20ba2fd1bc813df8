#pragma once
// A self-running sprite effect: grows and fades out each frame, gone after 0.6 s.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace orv {

class FadeSc : public Component {
 public:
  Vec3 zoom;
  Color col;
  SpriteRenderer* spr = nullptr;

  void Awake() override;
  void Update() override;
};

// A camera image effect that passes each frame through a monochrome-tone material.
class PostEffect : public ImageEffect {
 public:
  std::string monoTone = "monochrome";
  void Awake() override { material = monoTone; }
};

}  // namespace orv
