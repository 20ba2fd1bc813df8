#pragma once
// The autoplay bot: plays the game through the same pointer a finger uses.
#include <memory>

#include "platform/input_driver.h"

namespace orv {

std::unique_ptr<InputDriver> MakeAutoplay();

}  // namespace orv
