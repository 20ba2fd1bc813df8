#pragma once
// Draws the engine's DrawList with an SDL_Renderer: the window's, or a software renderer
// on a surface for headless screenshots. Owns the textures it makes for that renderer.
// Without a GPU the frame is composited by our own SoftCanvas, a band per thread, and
// handed to SDL as one texture.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace orv {

class TextureCache;
class SoftImageCache;
class BandPool;
struct SoftImage;

class SdlRenderer {
 public:
  // `contentRoot` is where sprite paths are relative to.
  SdlRenderer(SDL_Renderer* renderer, std::string contentRoot);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears and draws the list (and the monochrome pass when asked); does not present.
  void Draw(const DrawList& list);
  // Copies what has been drawn so far into a new RGB surface (null on failure).
  SDL_Surface* ReadFrame();
  // The renderer lost its textures (device reset): forget them.
  void DropTextures();

 private:
  struct Image {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  Image SpriteImage(const std::string& path, int rasterW, int rasterH);
  // The cache key of a sprite at a raster size, and the key its failure is remembered by.
  std::string SpriteKey(const std::string& path, int rasterW, int rasterH, std::string& missKey) const;
  // Rasterises (or loads) a sprite; null, reported once, when it cannot.
  SDL_Surface* LoadSprite(const std::string& path, int rasterW, int rasterH, const std::string& missKey);
  // Says once that a sprite cannot be drawn; it shows magenta from then on.
  void ReportMissing(const std::string& path, const std::string& missKey);
  void DrawSoftware(const DrawList& list);
  std::shared_ptr<const SoftImage> SoftSprite(const std::string& path, int rasterW, int rasterH);
  std::shared_ptr<const SoftImage> SoftText(const DrawItem& item);
  void DrawSprite(const DrawItem& item);
  void DrawTriangles(const DrawItem& item);
  void DrawText(const DrawItem& item);
  void MissingImageQuad(const DrawItem& item);
  void GreyPass();
  // The part of the output the game draws into, in output pixels (a window with a fixed
  // render size letterboxes it).
  void OutputViewport(int& x, int& y, int& w, int& h) const;

  SDL_Renderer* renderer_;
  std::string contentRoot_;
  bool smooth_ = false;  // linear filtering where it is cheap (GPU renderers)
  int maxTexture_ = 4096;
  std::unique_ptr<TextureCache> sprites_, texts_;
  std::set<std::string> missing_;  // sprite paths already reported
  SDL_Texture* grey_ = nullptr;
  int greyW_ = 0, greyH_ = 0;
  std::vector<uint32_t> greyPixels_;

  // The software compositor's side.
  bool software_ = false;
  std::unique_ptr<SoftImageCache> softSprites_, softTexts_;
  std::unique_ptr<BandPool> bands_;
  std::vector<std::shared_ptr<const SoftImage>> frameImages_;  // per draw item, this frame
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
};

}  // namespace orv
