/*
 * Plays pointer input from a script: ParseInputFile turns each line into an InputLine, and
 * ScriptedPointer files them by frame and writes the matching state into the PointerFrame. Apply
 * keeps the held state and position between calls, and is meant to be called before each frame
 * runs, since it looks up the world's frame plus one.
 */
#include "engine/core/scripted_input.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine_world.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

bool ParseInputLine(const std::string& text, InputLine& out, std::string& error) {
  // Parsing with exceptions off returns a discarded value for bad text, which the next check turns
  // into an error.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0) {
    error = "expected \"frame\": a whole number of frames from 0";
    return false;
  }
  out = {};
  out.frame = j["frame"].get<int64_t>();
  // A tap wins over pointer fields: "down", "x" and "y" on the same line are not read.
  if (j.contains("tap")) {
    if (!j["tap"].is_string() || j["tap"].get<std::string>().empty()) {
      error = "expected \"tap\": a UI tag";
      return false;
    }
    out.tap = j["tap"].get<std::string>();
    return true;
  }
  if (!j.contains("down") || !j["down"].is_boolean()) {
    error = "expected \"down\": true or false (or \"tap\": a tag)";
    return false;
  }
  out.hasPointer = true;
  out.down = j["down"].get<bool>();
  for (const char* axis : {"x", "y"}) {
    if (j.contains(axis) && !j[axis].is_number()) {
      error = std::string("expected \"") + axis + "\": a number of screen pixels";
      return false;
    }
  }
  // A missing axis becomes 0 and does not keep the last position, so a release without coordinates
  // moves the pointer to the origin.
  out.x = j.value("x", 0.f);
  out.y = j.value("y", 0.f);
  return true;
}

bool ParseInputFile(const std::string& path, std::vector<InputLine>& out, std::string& error) {
  // A folder opens and reads as nothing at all; a FIFO or device would read forever.
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    error = path + ": the input is not a regular file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open the input file";
    return false;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Blank lines are counted before being skipped, so reported numbers match the file.
    ++number;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    InputLine line;
    std::string why;
    if (!ParseInputLine(text, line, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    out.push_back(line);
  }
  return true;
}

ScriptedPointer::ScriptedPointer(std::vector<InputLine> lines) {
  // A multimap keeps equal keys in insertion order, so lines for one frame apply in file order and
  // the last one decides.
  for (auto& l : lines) byFrame_.emplace(l.frame, l);
}

namespace {
// The centre of the first active selectable tagged `tag`, in screen pixels.
bool FindTagged(EngineWorld& world, const std::string& tag, Vec2& at) {
  for (GameObject* o : world.OrderedObjects()) {
    if (o->destroyed() || !o->activeInHierarchy() || o->tag != tag) continue;
    if (auto* s = o->GetComponent<Selectable>()) {
      Rect r = s->ScreenRect(world.mainCamera());
      at = {r.x + r.w / 2, r.y + r.h / 2};
      return true;
    }
  }
  return false;
}
}  // namespace

bool ScriptedPointer::Apply(EngineWorld& world, PointerFrame& pointer, bool ownFramesOnly) {
  int64_t frame = world.frame() + 1;  // the frame about to run
  bool own = false;
  // Runs before the frame's lines, so a new press on the release frame still takes effect. A tap
  // on frame 200 is held for 200 and let go on 201.
  if (releaseAt_ == frame) {
    held_ = false;
    releaseAt_ = -1;
    own = true;
  }
  auto range = byFrame_.equal_range(frame);
  for (auto it = range.first; it != range.second; ++it) {
    const InputLine& l = it->second;
    own = true;
    if (!l.tap.empty()) {
      Vec2 at;
      if (FindTagged(world, l.tap, at)) {
        held_ = true;
        pos_ = at;
        releaseAt_ = frame + 1;
      } else {
        // The frame still counts as scripted, so the previous pointer state is written again.
        world.LogError("input: no active object tagged \"" + l.tap + "\" on frame " + std::to_string(frame));
      }
    } else {
      held_ = l.down;
      pos_ = {l.x, l.y};
    }
  }
  if (ownFramesOnly && !own) return false;
  pointer.held = held_;
  pointer.position = pos_;
  pointer.touches.clear();
  if (held_) {
    Touch t;
    t.position = pos_;
    t.phase = TouchPhase::Moved;
    pointer.touches.push_back(t);
  }
  return true;
}

}  // namespace orv
