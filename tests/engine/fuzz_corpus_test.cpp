// Replays the fuzzers' kept inputs: each once found a fault, or covers a shape the
// loader must refuse cleanly.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "content_loader_entry.h"
#include "script_player_entry.h"

namespace orv {
namespace {

TEST(FuzzCorpus, ContentLoaderRefusesEveryKeptInputWithoutCrashing) {
  std::filesystem::path dir = std::filesystem::path(ORVELLE_SOURCE_DIR) / "fuzz/corpus/content_loader";
  int replayed = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    EXPECT_EQ(FuzzContentLoader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

TEST(FuzzCorpus, ScriptPlayerTypesEveryKeptBodyWithoutCrashingOrHanging) {
  std::filesystem::path dir = std::filesystem::path(ORVELLE_SOURCE_DIR) / "fuzz/corpus/script_player";
  int replayed = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    EXPECT_EQ(FuzzScriptPlayer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace orv
