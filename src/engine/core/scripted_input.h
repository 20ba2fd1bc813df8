#pragma once
// Pointer input read from a JSON-lines file, one pointer state per line:
//   {"frame": 120, "down": true, "x": 960, "y": 540}   (screen pixels)
//   {"frame": 200, "tap": "Start_BTN"}   press and release on the centre of the active
//                                        UI object with that tag
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/backend.h"

namespace orv {

class EngineWorld;

struct InputLine {
  int64_t frame = 0;
  bool hasPointer = false;
  bool down = false;
  float x = 0, y = 0;
  std::string tap;
};

// Parses the file; on a broken line returns false with "file:line: what" in `error`.
bool ParseInputFile(const std::string& path, std::vector<InputLine>& out, std::string& error);
bool ParseInputLine(const std::string& text, InputLine& out, std::string& error);

class ScriptedPointer {
 public:
  explicit ScriptedPointer(std::vector<InputLine> lines);
  // Applies the lines of the world's next frame. When `ownFramesOnly`, frames without a
  // line are left alone (another driver plays them).
  bool Apply(EngineWorld& world, PointerFrame& pointer, bool ownFramesOnly);

 private:
  std::multimap<int64_t, InputLine> byFrame_;
  bool held_ = false;
  Vec2 pos_{};
  int64_t releaseAt_ = -1;
};

}  // namespace orv
