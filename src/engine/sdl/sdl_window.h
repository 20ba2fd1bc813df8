#pragma once
// The desktop video backend: a resizable SDL window, its renderer, mouse and touch input.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend.h"

namespace orv {

// Null, with a message that suggests --headless, when there is no display. The render
// size follows the window's drawable size until SetRenderSize fixes it (the frame is then
// scaled into the window, letterboxed). F11 and Alt+Enter toggle full screen.
// `afterFirstPresent` runs once, right after the first frame is presented: start-up work
// that frame does not need (opening the sound device) goes there.
std::unique_ptr<VideoBackend> MakeSdlWindowBackend(const std::string& contentRoot, int w, int h, bool fullScreen,
                                                   std::string& error, std::function<void()> afterFirstPresent = {});

}  // namespace orv
