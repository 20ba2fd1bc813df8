// Every test runs headless on dummy drivers and writes into the build tree, whatever
// the shell that started it had set.
#include <cstdlib>
#include <filesystem>

namespace {
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "orvelle-test-data";
    std::filesystem::create_directories(data);
    setenv("ORVELLE_DATA_DIR", data.c_str(), 0);
  }
} environment;
}  // namespace
