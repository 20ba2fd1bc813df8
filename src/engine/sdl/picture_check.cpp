/*
 * Tells whether an image file yields something visible. The file is decoded through SDL2_image,
 * SVGs at a small fixed size and other formats at their own, and the surface is then scanned for a
 * pixel that is not fully transparent. Each failure puts its reason in the caller's string.
 */
#include "engine/sdl/picture_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

namespace orv {

namespace {
// Small enough that the whole art folder decodes in a fraction of a second, large
// enough that the thinnest line art still covers a pixel.
constexpr int kCheckSize = 128;

bool IsSvg(const std::string& file) {
  // Below four characters, size() - 4 would wrap around and substr would throw.
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg";
}

bool AnyOpaquePixel(SDL_Surface* surface) {
  // RGBA32 names a byte order, so alpha is byte 3 of each pixel on any machine.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool any = false;
  if (SDL_LockSurface(rgba) == 0) {
    const auto* bytes = static_cast<const unsigned char*>(rgba->pixels);
    // Rows are pitch bytes apart, which may exceed w * 4. An alpha of 1 is enough, and the first
    // hit ends both loops.
    for (int y = 0; y < rgba->h && !any; ++y)
      for (int x = 0; x < rgba->w && !any; ++x) any = bytes[y * rgba->pitch + x * 4 + 3] != 0;
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return any;
}
}  // namespace

bool DecodesToPicture(const std::string& file, std::string& why) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    why = std::string("cannot be opened (") + SDL_GetError() + ")";
    return false;
  }
  SDL_Surface* surface = nullptr;
  if (IsSvg(file)) {
    surface = IMG_LoadSizedSVG_RW(rw, kCheckSize, kCheckSize);
    // The SVG loader leaves the stream open, while IMG_Load_RW below closes it itself, even on
    // failure.
    SDL_RWclose(rw);
  } else {
    surface = IMG_Load_RW(rw, /*freesrc=*/1);
  }
  if (!surface) {
    why = std::string("does not decode (") + SDL_GetError() + ")";
    return false;
  }
  bool ok = surface->w > 0 && surface->h > 0 && AnyOpaquePixel(surface);
  SDL_FreeSurface(surface);
  if (!ok) why = "decodes to an empty picture";
  return ok;
}

}  // namespace orv
