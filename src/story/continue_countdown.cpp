#include "story/continue_countdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/world.h"
#include "story/demo_script.h"

namespace orv {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseScale = 0.35f;  // how much bigger the number is right at a tick

}  // namespace

float ContinueCountdown::Remaining() const {
  if (!Story || Story->CountDownStatus != 0) return 0;
  return std::clamp(1 - Story->ContinueTime / DemoScript::kContinueSeconds, 0.f, 1.f);
}

int ContinueCountdown::SecondsLeft() const {
  if (!Story || Story->CountDownStatus != 0) return 0;
  // A small tolerance: the clock adds up frame times, and 10 s of 1/60 s frames should
  // read 9 exactly one second in, not a frame later.
  const float left = DemoScript::kContinueSeconds - Story->ContinueTime;
  return std::clamp(int(std::ceil(left - 1e-4f)), 0, int(DemoScript::kContinueSeconds));
}

void ContinueCountdown::Start() { LateUpdate(); }

// After the controller's Update, so the ring shows this frame's clock.
void ContinueCountdown::LateUpdate() {
  const int seconds = SecondsLeft();
  const bool urgent = seconds > 0 && seconds <= TickSeconds;
  if (seconds != shown_) {
    if (urgent && shown_ > seconds) {
      if (Tick)
        if (auto* source = gameObject().GetComponent<AudioSource>()) source->PlayOneShot(Tick);
      pulse_ = kPulseSeconds;
      world().Log("Continue countdown: " + std::to_string(seconds));
    }
    shown_ = seconds;
    if (Number) Number->text = std::to_string(seconds);
  }
  pulse_ = std::max(0.f, pulse_ - world().time().deltaTime);
  const Color& color = urgent ? Urgent : Calm;
  if (Number) {
    Number->color = color;
    const float s = 1 + kPulseScale * (pulse_ / kPulseSeconds);
    Number->gameObject().transform.localScale = {s, s, 1};
  }
  DrawRing(Remaining(), color);
}

// Clockwise from twelve o'clock: what is left of the window.
void ContinueCountdown::DrawRing(float remaining, const Color& color) {
  if (!Ring) return;
  Ring->color = color;
  if (remaining <= 0) {
    Ring->SetPositionCount(0);
    return;
  }
  const int segments = std::max(1, int(std::ceil(kRingSegments * remaining)));
  const Vec3 centre = gameObject().transform.position();
  Ring->SetPositionCount(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    const float a = kPi / 2 - 2 * kPi * remaining * float(i) / float(segments);
    Ring->positions[size_t(i)] = {centre.x + Radius * std::cos(a), centre.y + Radius * std::sin(a), centre.z};
  }
}

}  // namespace orv
