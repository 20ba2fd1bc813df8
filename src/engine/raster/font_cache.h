#pragma once
// The process's opened TTF fonts, shared by text layout (TextMetrics) and the renderer
// so a face is opened once per point size, not once per user.
#include <cstddef>
#include <string>

#include "platform/assets.h"

typedef struct _TTF_Font TTF_Font;

namespace orv {

// Initialises SDL2_ttf the first time it is called; false (with the reason) on failure.
bool EnsureTtf(std::string& error);

// The font `file` face `faceIndex` at `pt` points (SDL2_ttf's 72 dpi: points are pixels),
// or null when it cannot be opened (reported once on stderr). The pointer stays valid
// until the next call: the cache closes the least recently used sizes when it is full,
// so callers fetch it again rather than keep it.
TTF_Font* SharedFont(const std::string& file, int faceIndex, int pt);

// Any size of the face that is already open, else one at a default size; for questions
// that do not depend on the size (which glyphs the face has).
TTF_Font* SharedFontAnySize(const std::string& file, int faceIndex);

// How many times a face has been opened at a size in this process (tests watching for
// first-time loads).
size_t FontsOpened();

// Start-up validation: opens the face and says clearly why it cannot be used.
bool CheckFontFile(const FontAsset& font, std::string& error);

}  // namespace orv
