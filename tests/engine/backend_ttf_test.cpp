/*
 * Tests the shared font faces, the text metrics built on them and the font file check, with faces
 * opened directly through SDL_ttf as the reference. SharedFont hands out one face for a path and
 * face index and resizes it on request, so a pointer from it has whatever size was asked for last.
 * FontsOpened counts across the whole process, so tests compare it with a reading taken beforehand
 * and use a ScratchDir link as a path not opened yet. Code that opens a face directly must call
 * EnsureTtf first.
 */
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend.h"
#include "engine/raster/font_cache.h"

namespace orv {
namespace {

// A collection of several faces: the tests use indexes 0 to 3 and count on 99 being absent. They
// need this file installed and fail without it.
const char* kCjkSans = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(BackendTtf, MeasuresShapedTextAndKnowsItsGlyphs) {
  auto metrics = MakeTtfTextMetrics();
  FontAsset jp{"jp", kCjkSans, 0};
  float small = metrics->Width(&jp, 20, "abc");
  float large = metrics->Width(&jp, 40, "abc");
  EXPECT_GT(small, 0);
  // Twice the size should give about twice the width; 1.8 leaves room for rounding to whole
  // pixels.
  EXPECT_GT(large, small * 1.8f);
  EXPECT_LT(metrics->Width(&jp, 40, "ab"), large);
  EXPECT_GT(metrics->LineHeight(&jp, 40), 40);
  EXPECT_TRUE(metrics->HasGlyph(&jp, 0x3042));     // あ
  EXPECT_FALSE(metrics->HasGlyph(&jp, 0x10FFFD));  // private use: no font has it
}

// A file of its own for a test: the shared faces are keyed by path, so a link under a
// fresh name is a face this process has not opened yet.
class ScratchDir {
 public:
  // A random number and not the process id, since tests in one process each need paths of their
  // own: a repeated path would find a face that is already open.
  ScratchDir() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("orvelle-ttf-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Link(const std::string& name, const char* target) const {
    std::filesystem::create_symlink(target, dir_ / name);
    return (dir_ / name).string();
  }
  // The stream is a temporary, destroyed at the end of its statement, so the bytes are written out
  // before the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }

 private:
  std::filesystem::path dir_;
};

// The first bytes of a file, fewer if it is shorter and none if it cannot be opened, because the
// result is cut to what was really read.
std::string Head(const char* file, size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string out(bytes, '\0');
  in.read(out.data(), std::streamsize(bytes));
  out.resize(size_t(in.gcount()));
  return out;
}

// The pixels of a line as SDL2_ttf draws it.
std::vector<uint32_t> Pixels(TTF_Font* font, const char* text, int& w, int& h) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
  if (!s) return {};
  w = s->w;
  h = s->h;
  std::vector<uint32_t> out;
  // Copied row by row because pitch may be wider than the pixels; padding bytes would make equal
  // pictures compare as different.
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return out;
}

TEST(BackendTtf, OneOpenFacePerFileAndFaceServesEverySize) {
  const char* serif = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
  ScratchDir dir;
  const std::string sans = dir.Link("sans.ttc", kCjkSans);
  const size_t before = FontsOpened();
  TTF_Font* jp40 = SharedFont(sans, 0, 40);
  ASSERT_NE(jp40, nullptr);
  const int height40 = TTF_FontHeight(jp40);
  EXPECT_EQ(SharedFont(sans, 0, 20), jp40);
  EXPECT_LT(TTF_FontHeight(jp40), height40);  // now set to 20
  EXPECT_EQ(SharedFont(sans, 0, 40), jp40);
  EXPECT_EQ(TTF_FontHeight(jp40), height40);
  EXPECT_EQ(SharedFontAnySize(sans, 0), jp40);
  EXPECT_EQ(FontsOpened(), before + 1);
  // Another face of the file and another file are faces of their own.
  TTF_Font* kr = SharedFont(sans, 1, 40);
  TTF_Font* other = SharedFont(dir.Link("serif.ttc", serif), 0, 40);
  EXPECT_NE(kr, nullptr);
  EXPECT_NE(other, nullptr);
  EXPECT_NE(kr, jp40);
  EXPECT_NE(other, jp40);
  EXPECT_NE(kr, other);
  // The three are face 0 and face 1 of the sans file and face 0 of the serif one. The changes of
  // size opened nothing.
  EXPECT_EQ(FontsOpened(), before + 3);
}

// A face resized from another size measures and draws exactly as one opened at that size.
TEST(BackendTtf, AResizedFaceMeasuresAndDrawsAsAFreshlyOpenedOne) {
  ScratchDir dir;
  const std::string sans = dir.Link("sans.ttc", kCjkSans);
  const char* text = "Slap あいう 한글 Ægé";
  std::string error;
  ASSERT_TRUE(EnsureTtf(error)) << error;
  for (int pt : {13, 27, 64}) {
    // Size 13 is reached from 27, 27 from 64 and 64 from 27, so each one checked follows a real
    // change, both up and down.
    ASSERT_NE(SharedFont(sans, 0, pt == 27 ? 64 : 27), nullptr);  // last used at another size
    TTF_Font* shared = SharedFont(sans, 0, pt);
    TTF_Font* fresh = TTF_OpenFontIndex(kCjkSans, pt, 0);
    ASSERT_NE(fresh, nullptr);
    int sw = 0, sh = 0, fw = 0, fh = 0;
    ASSERT_EQ(TTF_SizeUTF8(shared, text, &sw, &sh), 0);
    ASSERT_EQ(TTF_SizeUTF8(fresh, text, &fw, &fh), 0);
    EXPECT_EQ(sw, fw) << pt;
    EXPECT_EQ(sh, fh) << pt;
    EXPECT_EQ(TTF_FontLineSkip(shared), TTF_FontLineSkip(fresh)) << pt;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint32_t> a = Pixels(shared, text, w1, h1), b = Pixels(fresh, text, w2, h2);
    // Pixels returns an empty vector on failure, and two failures would compare as equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(w1, w2) << pt;
    EXPECT_EQ(h1, h2) << pt;
    EXPECT_TRUE(a == b) << pt << " pt: the pixels differ";
    // The fresh face belongs to this test; the shared one stays open for later callers and must
    // not be closed here.
    TTF_CloseFont(fresh);
  }
}

// Lines measured again, at sizes and faces taking turns, answer what the face says for
// that face, size and text, never another's.
TEST(BackendTtf, MeasuresInAnyOrderOfFacesSizesAndTexts) {
  struct Call {
    int face, pt;
    const char* text;
  };
  // Neighbouring calls differ in size, face or text alone. Size 2 with "0あい" and size 20 with "あい"
  // both read "20あい" when size and text are run together, so a lookup that joined them without a
  // separator would mix them up.
  const Call calls[] = {{0, 20, "あい"}, {0, 40, "あい"}, {1, 20, "あい"}, {0, 20, "あいう"},
                        {0, 2, "0あい"}, {0, 20, "20あい"}, {2, 33, "Slap!"}, {0, 40, "あい"}};
  auto metrics = MakeTtfTextMetrics();
  std::string error;
  ASSERT_TRUE(EnsureTtf(error)) << error;
  // The second round repeats every call after all the others have run, so remembered answers are
  // checked as well as first ones.
  for (int round = 0; round < 2; ++round)
    for (const Call& c : calls) {
      // Built anew for each call, so the right answer has to come from the file and face, not from
      // which object is passed.
      const FontAsset font{"f", kCjkSans, c.face};
      TTF_Font* fresh = TTF_OpenFontIndex(kCjkSans, c.pt, c.face);
      ASSERT_NE(fresh, nullptr);
      int w = 0, h = 0;
      ASSERT_EQ(TTF_SizeUTF8(fresh, c.text, &w, &h), 0);
      EXPECT_EQ(metrics->Width(&font, float(c.pt), c.text), float(w)) << c.face << " " << c.pt << " " << c.text;
      EXPECT_EQ(metrics->LineHeight(&font, float(c.pt)), float(TTF_FontLineSkip(fresh))) << c.face << " " << c.pt;
      TTF_CloseFont(fresh);
    }
}

TEST(BackendTtf, AFaceOpensWhenTextFirstNeedsItNotWhenChecked) {
  ScratchDir dir;
  const FontAsset font{"kr", dir.Link("sans.ttc", kCjkSans), 1};
  auto metrics = MakeTtfTextMetrics();
  const size_t before = FontsOpened();
  std::string error;
  ASSERT_TRUE(CheckFontFile(font, error, FontCheck::Header)) << error;
  // Even the check that tries to open the face leaves the count of shared faces alone; the first
  // Width below is what raises it.
  ASSERT_TRUE(CheckFontFile(font, error, FontCheck::Open)) << error;
  EXPECT_EQ(FontsOpened(), before);
  EXPECT_GT(metrics->Width(&font, 30, "한글"), 0);
  EXPECT_EQ(FontsOpened(), before + 1);
  // Sizes that are not whole numbers are served by the same face too, as the unchanged count at
  // the end shows.
  EXPECT_GT(metrics->LineHeight(&font, 12.5f), 12.5f);
  EXPECT_GT(metrics->Width(&font, 17.2f, "한글"), 0);
  EXPECT_TRUE(metrics->HasGlyph(&font, 0xD55C));  // 한
  EXPECT_EQ(FontsOpened(), before + 1);
}

TEST(BackendTtf, CheckFontFileExplainsWhatIsWrong) {
  ScratchDir dir;
  const std::string garbage = dir.Write("garbage.ttf", "GIF89a, not a font at all");
  const std::string empty = dir.Write("empty.otf", "");
  const std::string cut = dir.Write("cut.ttc", Head(kCjkSans, 4096));  // the header, not the tables
  // Eight bytes hold the collection's tag and version but stop before its count of faces.
  const std::string stub = dir.Write("stub.ttc", Head(kCjkSans, 8));
  const char* single = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  struct Case {
    FontAsset font;
    bool headerOk, openOk;
    const char* mentions;
  };
  // "cut" is the one row where the two depths disagree: its header is whole, so the fault shows
  // when the face is opened. The last column is a piece of the expected message, empty where both
  // checks pass.
  const Case cases[] = {
      {{"jp", kCjkSans, 0}, true, true, ""},
      {{"tc", kCjkSans, 3}, true, true, ""},
      {{"gone", "/nonexistent/font.ttf", 0}, false, false, "/nonexistent/font.ttf): file not found"},
      {{"face", kCjkSans, 99}, false, false, "face 99 is not in the file (it holds "},
      {{"garbage", garbage, 0}, false, false, "garbage.ttf): not an OpenType or TrueType font"},
      {{"empty", empty, 0}, false, false, "empty.otf): cannot be read"},
      {{"stub", stub, 0}, false, false, "stub.ttc): the collection header is cut short"},
      {{"cut", cut, 0}, true, false, "cut.ttc) face 0 cannot be opened"},
      {{"latin", single, 0}, true, true, ""},
      {{"latin face", single, 1}, false, false, "face 1 is not in the file (it holds one face)"},
  };
  for (const Case& c : cases)
    for (FontCheck depth : {FontCheck::Header, FontCheck::Open}) {
      const bool ok = depth == FontCheck::Header ? c.headerOk : c.openOk;
      std::string error;
      EXPECT_EQ(CheckFontFile(c.font, error, depth), ok) << c.font.name;
      if (ok) continue;
      EXPECT_NE(error.find(c.mentions), std::string::npos) << c.font.name << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A face that passed the start-up check but will not open is said once, in one line naming
// the file, when text first needs it; the text is then measured by estimate, never drawn.
TEST(BackendTtf, AFaceThatWillNotOpenIsReportedOnceInOneLineOnFirstUse) {
  ScratchDir dir;
  const FontAsset cut{"cut", dir.Write("cut.ttc", Head(kCjkSans, 4096)), 2};
  auto metrics = MakeTtfTextMetrics();
  // Capturing has to begin before the first request for the face, since that is when the message
  // is printed.
  testing::internal::CaptureStderr();
  EXPECT_EQ(SharedFont(cut.file, cut.faceIndex, 20), nullptr);
  const float width = metrics->Width(&cut, 20, "abcd");
  EXPECT_GT(metrics->LineHeight(&cut, 20), 0);
  EXPECT_FALSE(metrics->HasGlyph(&cut, 'a'));
  // Asking at another size fails again but must add no second line.
  EXPECT_EQ(SharedFont(cut.file, cut.faceIndex, 30), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  // Four characters at size 20 give 4 x 20 x 0.5 = 40.
  EXPECT_EQ(width, 40.f);  // half an em a character
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("orvelle: cannot open font " + cut.file + " face 2"), std::string::npos) << said;
}

}  // namespace
}  // namespace orv
