#pragma once
// The drawers of a window's SDL_Renderer. With a GPU, the DrawList goes out through SDL's
// accelerated renderer as textures that drawer owns; without one, our compositor draws
// the frame and hands it to SDL as one texture. Either way a fixed render size is
// letterboxed into the window, and screenshots are read back from what SDL shows.
#include <memory>
#include <string>

#include "engine/raster/frame_drawer.h"

struct SDL_Renderer;

namespace orv {

// `contentRoot` is where sprite paths are relative to. The drawer must go before the
// renderer: its textures belong to it.
std::unique_ptr<FrameDrawer> MakeSdlDrawer(SDL_Renderer* renderer, std::string contentRoot);

}  // namespace orv
