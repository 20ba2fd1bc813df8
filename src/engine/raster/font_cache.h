#pragma once
// The process's opened TTF faces, shared by text layout (TextMetrics) and the renderer:
// one FreeType face per (file, face index), opened when first measured or drawn and
// resized for each use, so a label that scales every frame opens nothing.
#include <cstddef>
#include <string>

#include "platform/assets.h"

typedef struct _TTF_Font TTF_Font;

namespace orv {

// Initialises SDL2_ttf the first time it is called; false (with the reason) on failure.
bool EnsureTtf(std::string& error);

// The font `file` face `faceIndex` set to `pt` points (SDL2_ttf's 72 dpi: points are
// pixels), or null when it cannot be opened (reported once on stderr). The face stays
// open for the process, but the next call may set it to another size, so callers fetch
// it again rather than keep it.
TTF_Font* SharedFont(const std::string& file, int faceIndex, int pt);

// The face at whatever size it was last set to (opened at a default size when it is not
// open yet); for questions that do not depend on the size (which glyphs the face has).
TTF_Font* SharedFontAnySize(const std::string& file, int faceIndex);

// How many faces have been opened in this process (tests watching for first-time loads).
size_t FontsOpened();

// How far a check goes: `Header` reads a few bytes (the file is there, readable, looks
// like a font and has the face), `Open` opens the face with FreeType.
enum class FontCheck { Header, Open };

// Start-up validation: says clearly why the font cannot be used.
bool CheckFontFile(const FontAsset& font, std::string& error, FontCheck depth = FontCheck::Open);

}  // namespace orv
