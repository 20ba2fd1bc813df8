#pragma once
// Small input and frame-rate helpers that scenes carry.
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace orv {

// Sets the target frame rate when its object is created.
class FrameRateSetting : public Component {
 public:
  int FrameRateCount = 20;
  void Awake() override { world().screen().SetTargetFrameRate(FrameRateCount); }
  static void DeclareFields(Fields<FrameRateSetting>& f) {
    f.Add("FrameRateCount", &FrameRateSetting::FrameRateCount);
  }
};

// A button that is drawn but never catches a touch: presses reach what lies beneath.
class IgnoreTouch : public Button {
 public:
  bool IsRaycastLocationValid(Vec2, const Camera*) const override { return false; }
};

// The platform's touch list, as it is.
struct TouchUtils {
  static int touchCount(const World& w) { return w.input().touchCount(); }
  static Touch GetTouch(const World& w, int index) { return w.input().GetTouch(index); }
};

}  // namespace orv
