// A big rotated picture once crashed the software rasteriser; it must draw.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace orv {
namespace {

TEST(Renderer, LargeRotatedSpritesDrawWithoutCrashing) {
  test::ScratchContent content;
  content.Write("art/square.svg",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#c03050"/></svg>)");
  // The drawing is ten units square but is asked for at 2400 by 2400, 240 times its own size. The
  // rotation keeps its edges off the pixel rows, so the draw is both huge and tilted.
  content.Scene("S", {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}},
                      {{"name", "Big"}, {"rotation", 10}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/square.svg"}, {"size", {2400, 2400}}}}}}});
  std::string shot = content.root() + "/shot.png";
  EngineOptions o;
  o.screenshots = {{2, shot}};
  test::TestEngine eng(content.root(), o);
  eng.Boot("S");
  eng.Step(3);
  eng.engine().Finish("end");
  // Finish comes before this check. Only the file's existence is asked for, not its pixels.
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace orv
