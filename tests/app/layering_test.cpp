// The build gives each game folder an include root that holds only the platform and the
// folders below it, so a stray "engine/..." or "app/..." include fails to compile. SDL's
// headers sit on the system path, though, where no include root can hide them; this scan
// catches <SDL2/SDL.h> and friends in game code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SdlIncludesIn(const std::vector<std::string>& folders) {
  static const std::regex kSdl(R"(^\s*#\s*include\s*[<"](SDL2/)?SDL[_A-Za-z0-9]*\.h[>"])");
  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVELLE_SOURCE_DIR) / "src" / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, kSdl)) found.push_back(entry.path().string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  return found;
}

TEST(Layering, GameCodeIncludesNoSdlHeader) {
  const std::vector<std::string> game = {"texts", "services", "battle_view", "battle", "story", "app"};
  EXPECT_EQ(SdlIncludesIn(game), std::vector<std::string>{});
  // The scan itself sees an SDL include where there is one.
  EXPECT_FALSE(SdlIncludesIn({"engine/sdl"}).empty());
}

}  // namespace
