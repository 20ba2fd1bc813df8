#pragma once
// An engine playing the whole game by itself from the boot, as the benchmarks drive it.
#include <memory>

#include "engine/core/engine.h"
#include "platform/input_driver.h"

namespace orv::bench {

// Headless at w x h, or, with `rendered`, drawn every frame in a window on the dummy
// video driver with the software renderer. `player` plays instead of the autoplay bot
// when given. Throws when the engine cannot start.
std::unique_ptr<Engine> PlayingEngine(int w, int h, bool rendered, std::unique_ptr<InputDriver> player = nullptr);

}  // namespace orv::bench
