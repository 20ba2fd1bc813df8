// Replays the fuzzers' kept inputs: each once found a fault, or covers a shape the
// loader must refuse cleanly.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "content_loader_entry.h"
#include "input_trace_entry.h"
#include "script_player_entry.h"

namespace orv {
namespace {

// Feeds every kept input of a fuzzer's corpus folder to its entry point.
int Replay(const char* corpus, int (*entry)(const uint8_t*, size_t)) {
  std::filesystem::path dir = std::filesystem::path(ORVELLE_SOURCE_DIR) / "fuzz/corpus" / corpus;
  int replayed = 0;
  for (auto& file : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << file.path();
    ++replayed;
  }
  return replayed;
}

TEST(FuzzCorpus, ContentLoaderRefusesEveryKeptInputWithoutCrashing) {
  EXPECT_GT(Replay("content_loader", &FuzzContentLoader), 0);
}

TEST(FuzzCorpus, InputParserAndTraceWriterTakeEveryKeptInputWithoutCrashing) {
  EXPECT_GT(Replay("input_trace", &FuzzInputAndTrace), 0);
}

TEST(FuzzCorpus, ScriptPlayerTypesEveryKeptBodyWithoutCrashingOrHanging) {
  EXPECT_GT(Replay("script_player", &FuzzScriptPlayer), 0);
}

}  // namespace
}  // namespace orv
