#pragma once
// Sound through SDL2_mixer on the machine's audio device.
#include <memory>
#include <string>

#include "engine/backend.h"

namespace orv {

// Null (with the reason in `error`) when no device can be opened; callers then fall back
// to the null backend so the game still runs silently.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error);

}  // namespace orv
