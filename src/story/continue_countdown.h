#pragma once
// The continue window's countdown, on the "Go battle" button: a ring that empties over the
// window and the whole seconds left in its middle; the last seconds tick. It reads the
// story controller's clock and changes nothing: the window's timing is the controller's.
#include <string>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "story/demo_script.h"

namespace orv {

class ContinueCountdown : public Component {
 public:
  // ---- editor-set ----
  DemoScript* Story = nullptr;
  LineRenderer* Ring = nullptr;  // drawn around this object's position
  Text* Number = nullptr;
  const AudioClip* Tick = nullptr;
  float Radius = 40;       // of the ring's centre line, reference pixels
  int TickSeconds = 3;     // the last seconds that tick (and turn the ring urgent)
  Color Calm{0.78f, 0.25f, 0.35f, 1};
  Color Urgent{0.86f, 0.08f, 0.12f, 1};

  // Whole seconds left, rounded up: 10 when the window opens, 1 in its last second, 0
  // once it has closed.
  int SecondsLeft() const;
  // The share of the window still open, 1 → 0.
  float Remaining() const;

  void Start() override;
  void LateUpdate() override;

  static void DeclareFields(Fields<ContinueCountdown>& f) {
    f.Add("Story", &ContinueCountdown::Story).Add("Ring", &ContinueCountdown::Ring);
    f.Add("Number", &ContinueCountdown::Number).Add("Tick", &ContinueCountdown::Tick);
    f.Add("Radius", &ContinueCountdown::Radius).Add("TickSeconds", &ContinueCountdown::TickSeconds);
    f.Add("Calm", &ContinueCountdown::Calm).Add("Urgent", &ContinueCountdown::Urgent);
  }

  // Segments of a full ring; an emptier ring has fewer, never less than one.
  static constexpr int kRingSegments = 72;

 private:
  void DrawRing(float remaining, const Color& color);

  int shown_ = -1;
  float pulse_ = 0;  // seconds left of the number's pulse at a tick
};

}  // namespace orv
