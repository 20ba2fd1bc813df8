#pragma once
// Feeds any bytes to the story's text machine as a page body, typed and fast-forwarded.
// Shared by the libFuzzer target and the corpus replay in the tests.
#include <cstddef>
#include <cstdint>

namespace orv {

int FuzzScriptPlayer(const uint8_t* data, size_t size);

}  // namespace orv
