// SDL2, SDL2_ttf and fontconfig, opened on the program's first call into each rather than
// before `main` (see engine/raster/lazy_library.h). With all they bring (sound servers,
// codecs, X11 and Wayland, FreeType and HarfBuzz: some 60 libraries) they were most of a
// headless start; a headless run opens SDL2_ttf when it first measures a line of text,
// and a window opens SDL2 to start its video. Only the program is built this way (tests
// and tools link them), so this file is part of its target alone, which then links
// nothing of these three (-Wl,--as-needed): a function missing below would bring the
// library back before `main`, which tests/e2e/start_up_test.cpp sees.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdio>

#include "engine/raster/lazy_library.h"

namespace {

// SDL reports its own absence through SDL_GetError, not by setting its error.
orv::LazyLibrary& Sdl() {
  // A function-local static is built on the first call and shared by later ones, and C++ makes
  // that first construction safe across threads. The false matters because SDL_SetError below
  // itself goes through this library: reporting a missing SDL that way would need the very library
  // that is missing. SDL_GetError reads the stored error instead.
  static orv::LazyLibrary lib("libSDL2-2.0.so.0", false);
  return lib;
}

orv::LazyLibrary& Ttf() {
  // Kept apart from SDL's own object, so measuring text does not by itself go through Sdl(). The
  // name is the versioned one that the runtime package installs; the plain .so link usually comes
  // only with the development package. The second argument is left at its default here and for
  // fontconfig, unlike for SDL.
  static orv::LazyLibrary lib("libSDL2_ttf-2.0.so.0");
  return lib;
}

orv::LazyLibrary& Fontconfig() {
  // Opened separately as well, so a run that makes no fontconfig call does not need it installed.
  // The calls below then answer as if nothing had matched.
  static orv::LazyLibrary lib("libfontconfig.so.1");
  return lib;
}

}  // namespace

extern "C" {

// The text is made here: a variadic call cannot be passed on as it is.
int SDLCALL SDL_SetError(SDL_PRINTF_FORMAT_STRING const char* fmt, ...) {
  // A fixed buffer keeps error reporting free of allocation. vsnprintf never writes past it and
  // ends the text with a zero, so a message longer than 1023 bytes is cut off rather than
  // overflowing.
  char text[1024];
  va_list args;
  // The arguments can be walked only once, between va_start and va_end, so they are turned into
  // text here before the library is looked up.
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  // Looked up once and kept, including a failed lookup: a null stays null and later calls do not
  // try again. The address in the first argument is that of the function defined here, which has
  // the same name and type as the library's, so the real one has to be found by the string.
  // Calling the address itself would only come back here.
  static const auto fn = Sdl().Resolve(&SDL_SetError, "SDL_SetError");
  // The text is already formatted, so it goes in as data behind "%s". Passed as the format, a
  // message such as "disk 100% full" would have its percent sign read as a new conversion and
  // fetch an argument that is not there. Without the library the answer is -1, which is also what
  // SDL_SetError itself returns, so callers that return its result still report failure.
  return fn ? fn("%s", text) : -1;
}

const char* SDLCALL SDL_GetError(void) {
  // The lookup happens at most once here too. This one is written out by hand rather than with the
  // macro because its fallback is the library object's own message, not a fixed value.
  static const auto fn = Sdl().Resolve(&SDL_GetError, "SDL_GetError");
  // With SDL missing, the caller's usual "SDL_GetError()" message then says why it could not be
  // opened. The pointer stays usable after the return because the string belongs to the static
  // library object, not to this call.
  return fn ? fn() : Sdl().error().c_str();
}

// Each entry gives the library, the return type, the name, the parameters, the same parameters as
// arguments, and the answer when the function cannot be had. That answer is one callers already
// handle: null for objects, -1 for most status codes, 0 from SDL_PollEvent so that an event loop
// ends. The performance frequency falls back to 1, not 0, because callers divide by it. Void
// functions have no answer to give, so callers of SDL_GetWindowSize should set their sizes
// beforehand. Signatures must match the headers, or the C declarations conflict and the build
// fails.
ORV_LAZY_CALL(Sdl, SDL_RWops*, SDL_AllocRW, (void), (), nullptr)
ORV_LAZY_CALL(Sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 pixel_format, Uint32 flags),
              (src, pixel_format, flags), nullptr)
ORV_LAZY_CALL(Sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
              (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format),
              nullptr)
ORV_LAZY_CALL(Sdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
              (window, index, flags), nullptr)
ORV_LAZY_CALL(Sdl, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
              (renderer, format, access, w, h), nullptr)
ORV_LAZY_CALL(Sdl, SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface* surface),
              (renderer, surface), nullptr)
ORV_LAZY_CALL(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
              (title, x, y, w, h, flags), nullptr)
ORV_LAZY_CALL_VOID(Sdl, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
ORV_LAZY_CALL_VOID(Sdl, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
ORV_LAZY_CALL_VOID(Sdl, SDL_DestroyWindow, (SDL_Window * window), (window))
ORV_LAZY_CALL(Sdl, int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color), -1)
ORV_LAZY_CALL_VOID(Sdl, SDL_FreeRW, (SDL_RWops * area), (area))
ORV_LAZY_CALL_VOID(Sdl, SDL_FreeSurface, (SDL_Surface * surface), (surface))
ORV_LAZY_CALL(Sdl, void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)
ORV_LAZY_CALL(Sdl, const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
ORV_LAZY_CALL(Sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
ORV_LAZY_CALL(Sdl, Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y), 0)
ORV_LAZY_CALL(Sdl, const char*, SDL_GetHint, (const char* name), (name), nullptr)
ORV_LAZY_CALL(Sdl, SDL_Window*, SDL_GetMouseFocus, (void), (), nullptr)
ORV_LAZY_CALL(Sdl, int, SDL_GetNumVideoDisplays, (void), (), -1)
ORV_LAZY_CALL(Sdl, Uint64, SDL_GetPerformanceCounter, (void), (), 0)
ORV_LAZY_CALL(Sdl, Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
ORV_LAZY_CALL(Sdl, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info), -1)
ORV_LAZY_CALL(Sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), -1)
ORV_LAZY_CALL(Sdl, Uint32, SDL_GetWindowPixelFormat, (SDL_Window * window), (window), 0)
ORV_LAZY_CALL_VOID(Sdl, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ORV_LAZY_CALL(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
ORV_LAZY_CALL(Sdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
ORV_LAZY_CALL(Sdl, int, SDL_LockTexture, (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),
              (texture, rect, pixels, pitch), -1)
ORV_LAZY_CALL(Sdl, int, SDL_OpenURL, (const char* url), (url), -1)
ORV_LAZY_CALL(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event), 0)
ORV_LAZY_CALL_VOID(Sdl, SDL_QuitSubSystem, (Uint32 flags), (flags))
ORV_LAZY_CALL(Sdl, SDL_RWops*, SDL_RWFromFP, (FILE * fp, SDL_bool autoclose), (fp, autoclose), nullptr)
ORV_LAZY_CALL(Sdl, SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode), nullptr)
ORV_LAZY_CALL(Sdl, int, SDL_RWclose, (SDL_RWops * context), (context), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderCopy,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
              (renderer, texture, srcrect, dstrect), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderCopyExF,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect,
               const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip),
              (renderer, texture, srcrect, dstrect, angle, center, flip), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderCopyF,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect),
              (renderer, texture, srcrect, dstrect), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect), (renderer, rect), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderGeometry,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices,
               const int* indices, int num_indices),
              (renderer, texture, vertices, num_vertices, indices, num_indices), -1)
ORV_LAZY_CALL_VOID(Sdl, SDL_RenderGetLogicalSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
ORV_LAZY_CALL(Sdl, SDL_Window*, SDL_RenderGetWindow, (SDL_Renderer * renderer), (renderer), nullptr)
ORV_LAZY_CALL_VOID(Sdl, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
ORV_LAZY_CALL(Sdl, int, SDL_RenderReadPixels,
              (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
              (renderer, rect, format, pixels, pitch), -1)
ORV_LAZY_CALL(Sdl, int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h), -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetClipboardText, (const char* text), (text), -1)
ORV_LAZY_CALL(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
ORV_LAZY_CALL(Sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),
              (renderer, blendMode), -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
              (renderer, r, g, b, a), -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha), -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode),
              -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b),
              -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode),
              -1)
ORV_LAZY_CALL(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
ORV_LAZY_CALL_VOID(Sdl, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
ORV_LAZY_CALL_VOID(Sdl, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
ORV_LAZY_CALL_VOID(Sdl, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
ORV_LAZY_CALL_VOID(Sdl, SDL_UnlockTexture, (SDL_Texture * texture), (texture))
ORV_LAZY_CALL(Sdl, int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
              (texture, rect, pixels, pitch), -1)
ORV_LAZY_CALL(Sdl, int, SDL_strcasecmp, (const char* str1, const char* str2), (str1, str2), -1)
ORV_LAZY_CALL(Sdl, int, SDL_strcmp, (const char* str1, const char* str2), (str1, str2), -1)

ORV_LAZY_CALL_VOID(Ttf, TTF_CloseFont, (TTF_Font * font), (font))
ORV_LAZY_CALL(Ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
ORV_LAZY_CALL(Ttf, int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)
ORV_LAZY_CALL(Ttf, int, TTF_Init, (void), (), -1)
ORV_LAZY_CALL(Ttf, TTF_Font*, TTF_OpenFontIndex, (const char* file, int ptsize, long index), (file, ptsize, index),
              nullptr)
ORV_LAZY_CALL(Ttf, TTF_Font*, TTF_OpenFontIndexRW, (SDL_RWops * src, int freesrc, int ptsize, long index),
              (src, freesrc, ptsize, index), nullptr)
ORV_LAZY_CALL(Ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
              (font, text, fg), nullptr)
ORV_LAZY_CALL(Ttf, int, TTF_SetFontSize, (TTF_Font * font, int ptsize), (font, ptsize), -1)
ORV_LAZY_CALL(Ttf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), -1)
ORV_LAZY_CALL(Ttf, int, TTF_WasInit, (void), (), 0)

ORV_LAZY_CALL(Fontconfig, FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* p, FcMatchKind kind),
              (config, p, kind), FcFalse)
ORV_LAZY_CALL_VOID(Fontconfig, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
ORV_LAZY_CALL(Fontconfig, FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* p, FcResult* result),
              (config, p, result), nullptr)
ORV_LAZY_CALL(Fontconfig, FcBool, FcInit, (void), (), FcFalse)
ORV_LAZY_CALL(Fontconfig, FcPattern*, FcNameParse, (const FcChar8* name), (name), nullptr)
ORV_LAZY_CALL_VOID(Fontconfig, FcPatternDestroy, (FcPattern * p), (p))
ORV_LAZY_CALL(Fontconfig, FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i),
              (p, object, n, i), FcResultNoMatch)
ORV_LAZY_CALL(Fontconfig, FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s),
              (p, object, n, s), FcResultNoMatch)

}  // extern "C"
