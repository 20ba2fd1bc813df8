#pragma once
// The seam between the engine core and a platform backend (an SDL window, or headless).
// The core turns the scene into a DrawList each rendered frame; the backend turns the
// list into pixels, plays voices, and reports pointer input.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace orv {

struct DrawVertex {
  Vec2 pos;  // screen pixels
  Color color;
  Vec2 uv;
};

// A sprite: the SVG (or "" for a flat colour) rasterised at rasterW x rasterH pixels (the
// sprite's nominal size at this screen's scale), drawn into the four corners
// quad[0..3] = top-left, top-right, bottom-right, bottom-left.
struct SpriteItem {
  std::string image;
  int rasterW = 0, rasterH = 0;
  Vec2 quad[4];
  bool axisAligned = false;  // quad is an unrotated rectangle: a plain copy will do
  Color color;
};

// Triangles with per-vertex colours, optionally textured by `image` (at rasterW x
// rasterH pixels; 0 x 0 is the file's own size). No indices: three vertices at a time.
struct TrianglesItem {
  std::string image;
  int rasterW = 0, rasterH = 0;
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
};

// One line of shaped text, top-left at `position`, `pixelSize` high.
struct TextItem {
  const FontAsset* font = nullptr;
  float pixelSize = 0;
  std::string text;
  Vec2 position;
  Color color;
};

using DrawItem = std::variant<SpriteItem, TrianglesItem, TextItem>;

struct DrawList {
  Color clear{0, 0, 0, 1};
  std::vector<DrawItem> items;
  bool monochrome = false;  // the camera's monochrome image effect is on
};

// One frame of pointer input as the backend saw it.
struct PointerFrame {
  bool held = false;
  Vec2 position;
  std::vector<Touch> touches;
  // The primary pointer's positions since the last frame, oldest first, ending at
  // `position` (empty: it went straight there).
  std::vector<Vec2> path;
};

// Window events the engine reacts to.
struct WindowEvents {
  bool quit = false;
  bool hidden = false;       // minimised or otherwise not visible
  bool visibleAgain = false;
};

// Who wants a screenshot: the command line (a picture that cannot be written fails the
// run), or the game itself (the share waits for the file: a headless run writes it
// before the next frame, so every run waits the same number of frames).
enum class ScreenshotFor { CommandLine, Game };

// The game is laid out for a 16:9 or wider view. A narrower output (a portrait or
// square window) gets a 16:9 view of its full width, centred between black bars;
// a wider one is all view. Both sides at least 1.
inline void FitWideView(int outW, int outH, int& viewW, int& viewH) {
  viewW = std::max(outW, 1);
  viewH = std::max(outH, 1);
  // Rounded down: the view never comes out narrower than 16:9.
  if (int64_t(viewW) * 9 < int64_t(viewH) * 16) viewH = std::max(1, int(int64_t(viewW) * 9 / 16));
}

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // Pumps platform events; fills this frame's pointer state.
  virtual void PollEvents(PointerFrame& pointer, WindowEvents& events) = 0;
  // Render size in pixels (what the game's Screen reports).
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Fixes the render size (0 x 0 hands it back to the window) and the full-screen state.
  virtual void SetRenderSize(int w, int h, bool fullScreen) = 0;
  virtual bool isFullScreen() const { return false; }
  // Whether this frame needs drawing (a headless run draws only frames it must save).
  virtual bool WantsFrame() const = 0;
  virtual void Render(const DrawList& list) = 0;
  // Saves the next rendered frame as PNG at `path`, off the frame (a worker writes it
  // safely: a temporary file beside it, renamed over a regular file only).
  virtual void RequestScreenshot(const std::string& path, ScreenshotFor who) = 0;
  // Command-line screenshots that could not be written so far.
  virtual int FailedScreenshots() const = 0;
  // Whether the game's last screenshot asked for at `path` could not be taken or written.
  virtual bool ScreenshotFailed(const std::string& path) const = 0;
  virtual void Present() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Blocks until every screenshot requested so far is on disk.
  virtual void FlushScreenshots() = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice; returns its id (>= 0) or -1 when nothing can play.
  virtual int Play(const AudioClip* clip, bool loop, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void PauseAll(bool paused) = 0;
  // Advances a simulated clock (headless); real devices ignore it.
  virtual void Advance(float /*seconds*/) {}
  // Whether a clip's samples are heard; false lets content skip rendering them.
  virtual bool PlaysSamples() const { return true; }
  // The process ends right after this backend goes: it may leave the device for the exit
  // to release, once nothing it was given (a clip) is used any more.
  virtual void LeaveToProcessExit() {}
};

// Fonts by SDL2_ttf: metrics for layout (both backends) and glyph rasterising.
std::unique_ptr<TextMetrics> MakeTtfTextMetrics();

}  // namespace orv
