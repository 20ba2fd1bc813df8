// --check-content requires every scene the code goes to by name: the list the game
// registers must hold each name a LoadScene or LeaveTo in the game's sources spells out.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "app/game_components.h"
#include "platform/fields.h"

namespace orv {
namespace {

TEST(RoutedScenes, EverySceneTheCodeNamesIsRequiredOfTheContent) {
  RegisterGameComponents();
  const std::vector<std::string>& required = ComponentRegistry::Get().requiredScenes();
  const std::regex call(R"re((LoadScene|LeaveTo)\("([^"]+)"\))re");
  int names = 0;
  for (const char* folder : {"src/app", "src/battle", "src/battle_view", "src/story", "src/services", "src/texts"})
    for (auto& file : std::filesystem::recursive_directory_iterator(std::filesystem::path(ORVELLE_SOURCE_DIR) / folder)) {
      std::ifstream in(file.path());
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string text = ss.str();
      for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string scene = (*it)[2];
        EXPECT_NE(std::find(required.begin(), required.end(), scene), required.end())
            << file.path() << " goes to \"" << scene << "\", which --check-content does not require";
        ++names;
      }
    }
  EXPECT_GT(names, 10);  // the scan found the routing
}

}  // namespace
}  // namespace orv
