#pragma once
// --check-content's proof that a picture draws: it decodes, and is not blank.
#include <string>

namespace orv {

// Decodes `file` (an SVG small, anything else as SDL2_image reads it); false with the
// reason when it cannot be read, decodes to nothing, or every pixel is transparent.
bool DecodesToPicture(const std::string& file, std::string& why);

}  // namespace orv
