#pragma once
// An engine playing the whole game by itself on the headless clock (a fixed 1/60 s a
// frame, as a paced 60 fps window plays) while drawing into a 1920x1080-style window on
// the dummy video driver, our compositor and all, only on the frames asked for. A
// benchmark can then move the game on to its moment in milliseconds and time rendered
// frames alone, instead of drawing every frame in between in real time.
#include <memory>

#include "engine/core/engine.h"
#include "platform/input_driver.h"

namespace orv::bench {

class RenderedEngine {
 public:
  // `player` plays instead of the autoplay bot when given. Throws when the engine or its
  // window cannot start.
  RenderedEngine(int w, int h, std::unique_ptr<InputDriver> player = nullptr);
  ~RenderedEngine();

  Engine& engine() { return *engine_; }
  // Whether the next frames are drawn (and presented) in the window.
  void SetDrawing(bool drawing) { *drawing_ = drawing; }
  bool drawing() const { return *drawing_; }

 private:
  std::shared_ptr<bool> drawing_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace orv::bench
