// A headless screenshot and a window's (SDL's dummy driver, no GPU: our compositor) of
// the same frame are the same picture, pixel for pixel: pictures made by tests and the
// screenshot tour stand for what a player without a GPU sees.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine_world.h"
#include "engine/headless/headless_video.h"
#include "engine/sdl/sdl_window.h"
#include "support/scoped_env.h"
#include "support/test_world.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The frame as a headless run and as a window save it, in that order.
struct TwoShots {
  fs::path headless, window;
};

// Draws one list through both backends and returns the two paths, even after a failure. It uses
// EXPECT because gtest's ASSERT macros need a function that returns void. Neither this function
// nor its callers create `dir`, so saving the screenshots has to.
TwoShots ShootBoth(const std::string& contentRoot, const DrawList& list, int w, int h, const fs::path& dir) {
  TwoShots shots{dir / "headless.png", dir / "window.png"};
  auto headless = MakeHeadlessVideo(contentRoot, w, h);
  // The request goes in before the frame is rendered, and the flush comes before failures are
  // counted or the file is read.
  headless->RequestScreenshot(shots.headless.string(), ScreenshotFor::CommandLine);
  headless->Render(list);
  headless->FlushScreenshots();
  EXPECT_EQ(headless->FailedScreenshots(), 0);

  test::ScopedEnv env;
  // SDL looks these up when video starts and the renderer is made, so they have to be set before
  // the window backend is created.
  env.Set("SDL_VIDEODRIVER", "dummy");
  env.Set("SDL_RENDER_DRIVER", "software");
  std::string error;
  auto window = MakeSdlWindowBackend(contentRoot, w, h, false, error);
  EXPECT_TRUE(window) << error;
  // Without a window no second picture is written, so the caller's PixelsMatch fails too, saying
  // it cannot read that file.
  if (!window) return shots;
  // A window of another size would make the pictures differ for a reason that has nothing to do
  // with drawing.
  EXPECT_EQ(window->width(), w);
  EXPECT_EQ(window->height(), h);
  window->RequestScreenshot(shots.window.string(), ScreenshotFor::CommandLine);
  window->Render(list);
  window->Present();
  window->FlushScreenshots();
  EXPECT_EQ(window->FailedScreenshots(), 0);
  return shots;
}

// Every pixel of two PNGs the same; otherwise how many differ and where the first is.
testing::AssertionResult PixelsMatch(const fs::path& a, const fs::path& b) {
  // IMG_Load picks a surface format to suit the file, so both pictures are converted to RGBA32,
  // which is R, G, B, A in memory on any machine. The loop can then compare byte by byte.
  SDL_Surface* rawA = IMG_Load(a.c_str());
  SDL_Surface* rawB = IMG_Load(b.c_str());
  SDL_Surface* pa = rawA ? SDL_ConvertSurfaceFormat(rawA, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  SDL_Surface* pb = rawB ? SDL_ConvertSurfaceFormat(rawB, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  testing::AssertionResult result = testing::AssertionSuccess();
  if (!pa || !pb) {
    // Names the second file only if the first was read, so when both are unreadable the message is
    // about the first.
    result = testing::AssertionFailure() << "cannot read " << (pa ? b : a) << ": " << IMG_GetError();
  } else if (pa->w != pb->w || pa->h != pb->h) {
    result = testing::AssertionFailure() << pa->w << "x" << pa->h << " against " << pb->w << "x" << pb->h;
  } else {
    long differ = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < pa->h; ++y)
      for (int x = 0; x < pa->w; ++x) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its w * 4 bytes of
        // pixels.
        const Uint8* p = static_cast<const Uint8*>(pa->pixels) + y * pa->pitch + x * 4;
        const Uint8* q = static_cast<const Uint8*>(pb->pixels) + y * pb->pitch + x * 4;
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3]) continue;
        // The count is tested before it goes up, so only the first difference sets the position.
        // Rows are scanned from the top, each from the left, so that is the leftmost pixel of the
        // topmost row that differs.
        if (differ++ == 0) firstX = x, firstY = y;
      }
    if (differ)
      result = testing::AssertionFailure() << differ << " pixels differ, the first at " << firstX << "," << firstY;
  }
  // SDL_FreeSurface ignores null, so this one loop serves every outcome above, including a failed
  // load.
  for (SDL_Surface* s : {rawA, rawB, pa, pb}) SDL_FreeSurface(s);
  return result;
}

class SameFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests run in parallel out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("orvelle_same_pixels_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Frames of the game itself: the title (art, text, the logo's fade) and a battle.
TEST_F(SameFrame, GameFramesAreTheSamePixelsHeadlessAndInAWindow) {
  struct Moment {
    const char* what;
    const char* scene;  // "" for the boot's own route
    int frames;
  } moments[] = {{"title", "", 420}, {"battle", "GameMainS1", 150}};
  for (const Moment& m : moments) {
    EngineOptions o;
    o.screenW = 640;
    o.screenH = 360;
    o.lang = "en";
    test::TestEngine eng(test::GameContentDir(), o);
    eng.Boot("StartUp");
    // Both moments boot through StartUp. The battle then loads its own scene over that, while the
    // title stays on the route the boot takes.
    if (*m.scene) eng.world().LoadScene(m.scene);
    eng.Step(m.frames);
    DrawList list;
    eng.world().BuildDrawList(list);
    // Two blank pictures would match as well, so the frame must hold more than three items before
    // a comparison means anything.
    ASSERT_GT(list.items.size(), 3u) << m.what;
    // The size comes from the world the list was built in, so both backends draw at the size its
    // screen reports.
    const int w = eng.world().screen().width(), h = eng.world().screen().height();
    TwoShots shots = ShootBoth(test::GameContentDir(), list, w, h, dir_ / m.what);
    EXPECT_TRUE(PixelsMatch(shots.headless, shots.window)) << m.what;
  }
}

// What the game's content may not show: missing art, see-through quads, rotated and
// flipped pictures, bare triangles, text, the monochrome pass.
TEST_F(SameFrame, EdgeCasesAreTheSamePixelsHeadlessAndInAWindow) {
  // The left half is solid green and the right half see-through blue, so a flip or a wrong blend
  // changes the pixels. The unnamed stream is closed here, before either backend reads the file.
  std::ofstream(dir_ / "green.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                                       "<rect width='32' height='64' fill='#00ff00'/>"
                                       "<rect x='32' width='32' height='64' fill='#0000ff' opacity='0.5'/></svg>";
  // Corners are given in the image's own order: top left, top right, bottom right, bottom left.
  // Swapping them is what mirrors or turns a picture. `axisAligned` is not worked out from them,
  // so the caller must pass the value that fits.
  auto quad = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col, std::string image, bool axisAligned) {
    SpriteItem it;
    it.image = std::move(image);
    it.rasterW = 40;
    it.rasterH = 40;
    it.quad[0] = a, it.quad[1] = b, it.quad[2] = c, it.quad[3] = d;
    it.axisAligned = axisAligned;
    it.color = col;
    return it;
  };
  FontAsset font{"jp", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0};
  DrawList list;
  list.clear = {0.2f, 0.3f, 0.4f, 1};
  list.items.push_back(quad({10, 10}, {60, 10}, {60, 60}, {10, 60}, {1, 0, 0, 0.6f}, "", true));
  list.items.push_back(quad({70, 10}, {130, 10}, {130, 70}, {70, 70}, {1, 1, 1, 1}, "green.svg", true));
  // The corners start at x = 200 and run back to 140, which flips the picture left to right. The
  // tint also lowers green and alpha.
  list.items.push_back(quad({200, 10}, {140, 10}, {140, 70}, {200, 70}, {1, 0.5f, 1, 0.8f}, "green.svg", true));
  list.items.push_back(quad({230, 5}, {280, 25}, {260, 75}, {210, 55}, {1, 1, 1, 1}, "green.svg", false));
  // No such file exists under the content root, so both backends must treat missing art alike.
  list.items.push_back(quad({290, 10}, {310, 10}, {310, 30}, {290, 30}, {1, 1, 1, 1}, "no/such.svg", true));
  TrianglesItem tri;
  tri.image = "green.svg";
  // Each vertex has a position, a colour and a texture coordinate. The colours and alphas differ
  // from corner to corner, so the blending between them is compared too.
  tri.vertices = {{{20, 100}, {1, 1, 1, 1}, {0, 0}}, {{120, 90}, {1, 1, 0, 0.7f}, {1, 0}}, {{40, 170}, {0, 1, 1, 1}, {0, 1}}};
  tri.indices = {0, 1, 2};
  list.items.push_back(tri);
  // With no image and no indices, the three vertices are taken in order as one triangle, filled
  // from their colours alone.
  TrianglesItem bare;
  bare.vertices = {{{150, 100}, {0, 0, 1, 1}, {}}, {{220, 110}, {1, 0, 0, 1}, {}}, {{160, 170}, {0, 1, 0, 0.5f}, {}}};
  list.items.push_back(bare);
  TextItem text;
  // The item keeps a pointer, so `font` has to outlive every render of the list.
  text.font = &font;
  // The size and the position below are fractions on purpose: both backends must round them the
  // same way for the letters to match.
  text.pixelSize = 27.6f;
  text.text = "Orvelle あいう";
  text.position = {120.4f, 120.6f};
  text.color = {1, 0.9f, 0.2f, 0.9f};
  list.items.push_back(text);
  for (bool monochrome : {false, true}) {
    list.monochrome = monochrome;
    // Each pass saves into its own folder, so the second cannot be compared with pictures left by
    // the first.
    fs::path dir = dir_ / (monochrome ? "grey" : "colour");
    // The content root is the test's own folder, which is where "green.svg" is found.
    TwoShots shots = ShootBoth(dir_.string(), list, 640, 360, dir);
    EXPECT_TRUE(PixelsMatch(shots.headless, shots.window)) << (monochrome ? "monochrome" : "colour");
  }
}

}  // namespace
}  // namespace orv
