/*
 * Draws small known scenes with the headless video backend, reads the saved PNG back and checks
 * pixels, sizes and the moment the file appears. The fixture's temporary directory holds both the
 * SVG art and the shots. Scene() puts its items where the pixel probes look, so moving an item
 * means moving its probe. A test requests a shot, renders, flushes and then opens the file; a
 * capture for the game must be there without the flush.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/headless/headless_video.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

// A PNG read back as RGBA bytes.
class Png {
 public:
  // A failed load leaves s_ null, so ok() must hold before w(), h() or At() is used. RGBA32 fixes
  // the byte order, not a packed integer layout, so p[0] is red on any machine.
  explicit Png(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Png() { SDL_FreeSurface(s_); }
  bool ok() const { return s_ != nullptr; }
  int w() const { return s_->w; }
  int h() const { return s_->h; }
  Rgb At(int x, int y) const {
    // Rows lie pitch bytes apart, which can be more than 4 * w. There is no bounds check.
    const Uint8* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* s_ = nullptr;
};

// Corners run clockwise from the top left, with y pointing down.
SpriteItem Quad(float x0, float y0, float x1, float y1, Color c, std::string image = "") {
  SpriteItem it;
  it.image = std::move(image);
  it.rasterW = int(x1 - x0);
  it.rasterH = int(y1 - y0);
  it.quad[0] = {x0, y0};
  it.quad[1] = {x1, y0};
  it.quad[2] = {x1, y1};
  it.quad[3] = {x0, y1};
  it.axisAligned = true;
  it.color = c;
  return it;
}

class BackendHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps tests that run side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("orvelle_backend_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The temporary stream closes at the end of the statement, so the art is complete on disk
    // before a test draws it.
    std::ofstream(dir_ / "green.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                                         "<rect width='64' height='64' fill='#00ff00'/></svg>";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The text item points at font_, so the list must not outlive the fixture.
  DrawList Scene() const {
    DrawList list;
    list.clear = {0.1f, 0.1f, 0.1f, 1};
    list.items.push_back(Quad(10, 10, 60, 60, {1, 0, 0, 1}));                    // flat colour
    list.items.push_back(Quad(100, 10, 160, 70, {1, 1, 1, 1}, "green.svg"));      // SVG, plain copy
    list.items.push_back(Quad(200, 10, 250, 60, {1, 1, 1, 1}, "no/such.svg"));    // missing art
    SpriteItem tinted = Quad(100, 120, 160, 170, {1, 1, 1, 1}, "green.svg");        // SVG, triangles
    tinted.axisAligned = false;
    tinted.color = {1, 1, 1, 0.5f};
    list.items.push_back(tinted);
    TrianglesItem tri;
    tri.vertices = {{{260, 100}, {0, 0, 1, 1}, {}}, {{310, 100}, {0, 0, 1, 1}, {}}, {{260, 150}, {0, 0, 1, 1}, {}}};
    tri.indices = {0, 1, 2};
    list.items.push_back(tri);
    TextItem text;
    text.font = &font_;
    text.pixelSize = 32;
    text.text = "Orvelle あいう";
    text.position = {10, 80};
    text.color = {1, 1, 1, 1};
    list.items.push_back(text);
    return list;
  }

  fs::path dir_;
  FontAsset font_{"jp", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0};
};

TEST_F(BackendHeadless, DrawsOnlyFramesItSavesAndSavesThemWhole) {
  auto video = MakeHeadlessVideo(dir_.string(), 320, 180);
  EXPECT_FALSE(video->WantsFrame());
  // The fixture does not create shots, so the backend has to.
  std::string shot = (dir_ / "shots" / "frame.png").string();
  video->RequestScreenshot(shot, ScreenshotFor::CommandLine);
  EXPECT_TRUE(video->WantsFrame());
  video->Render(Scene());
  video->Present();
  EXPECT_FALSE(video->WantsFrame());
  video->FlushScreenshots();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_ / "shots")) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"frame.png"}) << "no temporary file is left behind";
  EXPECT_EQ(video->FailedScreenshots(), 0);

  Png png(shot);
  ASSERT_TRUE(png.ok()) << IMG_GetError();
  ASSERT_EQ(png.w(), 320);
  ASSERT_EQ(png.h(), 180);
  struct Probe {
    const char* what;
    int x, y;
    Rgb want;
  };
  // The clear colour is 0.1 x 255 = 25.5, so 26. The half-transparent quad over it has green 0.5 x
  // 255 + 0.5 x 25.5 = 140, and red and blue 0.5 x 25.5 = 13.
  const Probe probes[] = {
      {"clear colour", 315, 175, {26, 26, 26}},
      {"flat rectangle", 35, 35, {255, 0, 0}},
      {"svg sprite", 130, 40, {0, 255, 0}},
      {"missing sprite", 225, 35, {255, 0, 255}},
      {"half-transparent svg quad", 130, 145, {13, 140, 13}},
      {"triangle", 270, 110, {0, 0, 255}},
  };
  for (const Probe& p : probes) {
    Rgb got = png.At(p.x, p.y);
    EXPECT_NEAR(got.r, p.want.r, 3) << p.what;
    EXPECT_NEAR(got.g, p.want.g, 3) << p.what;
    EXPECT_NEAR(got.b, p.want.b, 3) << p.what;
  }
  // In this band only the white text passes 200 in green: the clear colour has 26, the triangle 0
  // and the top rows of the tinted quad 140.
  int lit = 0;
  for (int y = 80; y < 125; ++y)
    for (int x = 10; x < 320; ++x) lit += png.At(x, y).g > 200;
  EXPECT_GT(lit, 200) << "the text line is drawn";
}

TEST_F(BackendHeadless, MonochromeFrameIsGreyAtTheNewRenderSize) {
  auto video = MakeHeadlessVideo(dir_.string(), 320, 180);
  // The scene is cut off at the smaller frame, not scaled to it; both probes below still lie
  // inside 160 x 90.
  video->SetRenderSize(160, 90, false);
  EXPECT_EQ(video->width(), 160);
  DrawList list = Scene();
  list.monochrome = true;
  std::string shot = (dir_ / "grey.png").string();
  video->RequestScreenshot(shot, ScreenshotFor::CommandLine);
  video->Render(list);
  video->FlushScreenshots();
  Png png(shot);
  ASSERT_TRUE(png.ok()) << IMG_GetError();
  ASSERT_EQ(png.w(), 160);
  Rgb red = png.At(35, 35);
  EXPECT_EQ(red.r, red.g);
  EXPECT_EQ(red.g, red.b);
  EXPECT_NEAR(red.r, 77, 2);  // the luma of pure red
  Rgb green = png.At(130, 40);
  EXPECT_NEAR(green.r, 150, 2);
  EXPECT_EQ(green.r, green.b);
}

// A headless screen narrower than 16:9 shows a 16:9 view of its full width, as a window
// does, whether it starts that way or is set to it.
TEST_F(BackendHeadless, ANarrowScreenGetsA16By9View) {
  // The view's height is width x 9 / 16, rounded down: 1080 gives 607.5, so 607. 2340 x 1080 is
  // wider than 16:9 and stays as it is. 1 x 1 would round to 0, so the height is held at 1.
  struct Case {
    int w, h, viewW, viewH;
  } cases[] = {{1080, 2340, 1080, 607}, {1024, 768, 1024, 576}, {2340, 1080, 2340, 1080}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    auto started = MakeHeadlessVideo(dir_.string(), c.w, c.h);
    EXPECT_EQ(started->width(), c.viewW) << c.w << "x" << c.h;
    EXPECT_EQ(started->height(), c.viewH) << c.w << "x" << c.h;
    auto set = MakeHeadlessVideo(dir_.string(), 1920, 1080);
    set->SetRenderSize(c.w, c.h, false);
    EXPECT_EQ(set->width(), c.viewW) << c.w << "x" << c.h;
    EXPECT_EQ(set->height(), c.viewH) << c.w << "x" << c.h;
  }
}

// The game's own capture (the share's) is complete when the frame that took it ends, so
// a run that waits for the file waits the same on every run.
TEST_F(BackendHeadless, TheGamesOwnCaptureIsWrittenInItsFrame) {
  auto video = MakeHeadlessVideo(dir_.string(), 320, 180);
  std::string shot = (dir_ / "image.png").string();
  // The purpose decides when the file must be there: neither Present nor a flush follows here.
  video->RequestScreenshot(shot, ScreenshotFor::Game);
  video->Render(Scene());
  EXPECT_TRUE(Png(shot).ok()) << "before any flush";
}

}  // namespace
}  // namespace orv
