#pragma once
// One interface for the ways a DrawList becomes pixels: SDL's accelerated renderer, or
// our own compositor (in a window without a GPU, and for headless screenshots).
#include "engine/backend.h"

struct SDL_Surface;

namespace orv {

class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;
  // Clears and draws the list (and the monochrome pass when asked); does not present.
  virtual void Draw(const DrawList& list) = 0;
  // Copies what has been drawn so far into a new RGB surface (null on failure).
  virtual SDL_Surface* ReadFrame() = 0;
  // The device lost its textures (a reset): forget them.
  virtual void DropTextures() {}
};

}  // namespace orv
