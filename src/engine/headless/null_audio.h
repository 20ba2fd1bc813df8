#pragma once
// Audio for headless runs and machines without a sound device: voices are simulated on
// the engine's clock (Advance), so "is this sound still playing?" answers the same as it
// would with a device, and a run stays reproducible. Never opens a device.
#include <memory>

#include "engine/backend.h"

namespace orv {

std::unique_ptr<AudioBackend> MakeNullAudioBackend();

}  // namespace orv
