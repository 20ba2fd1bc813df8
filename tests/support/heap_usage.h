#pragma once
// Live heap bytes of this process (what a leak makes grow), with or without the address
// sanitizer's allocator.
#include <cstddef>

namespace orv::test {
size_t LiveHeapBytes();
}
