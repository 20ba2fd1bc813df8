/*
 * Runs the game as a child process through the shell and turns what it leaves behind into a
 * GameRun. The trace and stderr go to files in a scratch directory with a random name, which are
 * read after the process ends and before the directory is removed. Scenes and Last then search the
 * parsed trace in memory.
 */
#include "e2e/run_game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace orv::test {

std::vector<std::string> GameRun::Scenes() const {
  std::vector<std::string> out;
  for (auto& l : trace)
    if (l["event"] == "scene") out.push_back(l["name"]);
  return out;
}

// Searches from the end. The pointer leads into `trace`, so it must not outlive this GameRun; null
// means no such event.
const nlohmann::json* GameRun::Last(const std::string& event) const {
  for (auto it = trace.rbegin(); it != trace.rend(); ++it)
    if ((*it)["event"] == event) return &*it;
  return nullptr;
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& env) {
  namespace fs = std::filesystem;
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("orvelle-run-" + std::to_string(rd()));
  fs::create_directories(dir);
  fs::path trace = dir / "trace.jsonl", err = dir / "stderr.txt";
  std::string cmd = env + " '" + std::string(ORVELLE_BINARY) + "'";
  for (auto& a : args) cmd += " '" + a + "'";
  cmd += " --trace '" + trace.string() + "' >/dev/null 2>'" + err.string() + "'";
  GameRun run;
  int rc = std::system(cmd.c_str());
  // std::system gives a wait status, not an exit code; -1 stands for no normal exit.
  run.exitStatus = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
  std::ifstream e(err);
  std::stringstream ss;
  ss << e.rdbuf();
  run.stderrText = ss.str();
  fs::remove_all(dir);
  return run;
}

}  // namespace orv::test
