#pragma once
// Something that plays instead of a finger: scripted lines, or the autoplay bot. It
// feeds the same pointer state a finger does, so it exercises the real code paths.
#include "platform/math.h"
#include "platform/world.h"

namespace orv {

struct PointerState {
  bool held = false;
  Vec2 position;  // screen pixels, top-left origin
};

class InputDriver {
 public:
  virtual ~InputDriver() = default;
  // Called before each frame; may set the frame's pointer. Returns true when it did.
  virtual bool Drive(World& world, PointerState& pointer) = 0;
};

}  // namespace orv
