#pragma once
// The autoplay bot: plays the game through the same pointer a finger uses.
#include <memory>

#include "platform/input_driver.h"

namespace orv {

struct AutoplayOptions {
  int loseStage = 0;    // 1-5: stand still through that stage's first battle, then continue
  bool giveUp = false;  // on a continue screen, end the game instead of fighting again
};

std::unique_ptr<InputDriver> MakeAutoplay(AutoplayOptions options = {});

}  // namespace orv
