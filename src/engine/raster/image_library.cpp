// SDL2_image, opened when the first picture is rasterised or saved rather than when the
// program starts (see lazy_library.h): its codecs bring a dozen libraries (TIFF, WebP,
// JPEG and theirs) that a headless run drawing no frame never needs. When it will not
// load, every picture is missing (drawn magenta, reported once) and screenshots fail,
// each with the loader's reason.
// The browser build links the library in statically: nothing to open, nothing to forward.
#ifndef __EMSCRIPTEN__
#include <SDL_image.h>

#include "engine/raster/lazy_library.h"

namespace {

orv::LazyLibrary& Image() {
  static orv::LazyLibrary lib("libSDL2_image-2.0.so.0");
  return lib;
}

}  // namespace

extern "C" {

ORV_LAZY_CALL(Image, int, IMG_Init, (int flags), (flags), 0)
ORV_LAZY_CALL_VOID(Image, IMG_Quit, (void), ())
ORV_LAZY_CALL(Image, SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
ORV_LAZY_CALL(Image, SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc), (src, freesrc), nullptr)
ORV_LAZY_CALL(Image, SDL_Surface*, IMG_LoadSizedSVG_RW, (SDL_RWops * src, int width, int height),
              (src, width, height), nullptr)
ORV_LAZY_CALL(Image, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)
ORV_LAZY_CALL(Image, int, IMG_SavePNG_RW, (SDL_Surface * surface, SDL_RWops* dst, int freedst),
              (surface, dst, freedst), -1)

}  // extern "C"

#endif  // __EMSCRIPTEN__
