#pragma once
// Runs the game binary headless as a user would, and reads its trace.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::test {

struct GameRun {
  int exitStatus = -1;
  std::vector<nlohmann::json> trace;
  std::string stderrText;
  std::vector<std::string> Scenes() const;
  const nlohmann::json* Last(const std::string& event) const;
};

// `args` are appended to the binary; a trace file is added and read back.
GameRun RunGame(const std::vector<std::string>& args, const std::string& env = "");

}  // namespace orv::test
