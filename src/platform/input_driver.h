#pragma once
// Something that plays instead of a finger: scripted lines, or the autoplay bot. It
// feeds the same pointer state a finger does, so it exercises the real code paths.
#include <vector>

#include "platform/math.h"
#include "platform/world.h"

namespace orv {

struct PointerState {
  bool held = false;
  Vec2 position;  // screen pixels, top-left origin
  // Positions passed since the last frame, oldest first, ending at `position`; empty when
  // the pointer went straight there.
  std::vector<Vec2> path;
};

class InputDriver {
 public:
  virtual ~InputDriver() = default;
  // Called before each frame; may set the frame's pointer. Returns true when it did.
  virtual bool Drive(World& world, PointerState& pointer) = 0;
};

}  // namespace orv
