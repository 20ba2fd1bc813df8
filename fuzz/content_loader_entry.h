#pragma once
// Feeds any bytes to the content loader as a scene and as a template. Shared by the
// libFuzzer target and the corpus replay in the tests.
#include <cstddef>
#include <cstdint>

namespace orv {

// Returns 0 always; a crash, sanitizer report or uncaught exception is the failure.
int FuzzContentLoader(const uint8_t* data, size_t size);

}  // namespace orv
