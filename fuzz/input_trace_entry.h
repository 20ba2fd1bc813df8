#pragma once
// Feeds any bytes to the --input parser (line by line and as a whole file), plays the
// lines it accepts as a scripted finger, and writes the bytes to the trace as a log line
// and as an event's fields. Shared by the libFuzzer target and the corpus replay.
#include <cstddef>
#include <cstdint>

namespace orv {

// Returns 0 always; a crash, sanitizer report or uncaught exception is the failure.
int FuzzInputAndTrace(const uint8_t* data, size_t size);

}  // namespace orv
