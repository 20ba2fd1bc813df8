#include "input_trace_entry.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_components.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "engine/core/scripted_input.h"

namespace orv {

namespace {
// One booted engine tracing into nothing; its log lines are not echoed.
Engine& SharedEngine() {
  static std::unique_ptr<Engine> engine = [] {
    RegisterGameComponents();
    ResetGameStatics();
    EngineOptions o;
    o.headless = true;
    o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
    o.traceFile = "/dev/null";
    std::string error;
    auto e = CreateEngine(o, error);
    if (!e) abort();
    e->world().logSink = nullptr;
    e->Boot();
    return e;
  }();
  return *engine;
}

std::string ScratchFile() {
  return "/tmp/orvelle-fuzz-input-" + std::to_string(getpid()) + ".jsonl";
}
}  // namespace

int FuzzInputAndTrace(const uint8_t* data, size_t size) {
  Engine& engine = SharedEngine();
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The parser one line at a time, as the file reader splits the file.
  std::istringstream in(text);
  std::string line;
  std::vector<InputLine> accepted;
  while (std::getline(in, line)) {
    InputLine parsed;
    std::string error;
    if (ParseInputLine(line, parsed, error)) accepted.push_back(parsed);
  }
  // The same bytes as an --input file.
  const std::string scratch = ScratchFile();
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::vector<InputLine> fromFile;
  std::string error;
  ParseInputFile(scratch, fromFile, error);
  std::remove(scratch.c_str());

  // What was accepted, played on the frames it names that lie just ahead.
  ScriptedPointer pointer(accepted);
  PointerFrame frame;
  pointer.Apply(engine.world(), frame, /*ownFramesOnly=*/false);
  pointer.Apply(engine.world(), frame, /*ownFramesOnly=*/true);

  // The trace writer: any bytes as a log line, a JSON object as an event's fields.
  engine.world().Log(text);
  nlohmann::json fields = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  engine.world().Trace("fuzz", fields.is_object() ? fields : nlohmann::json{{"text", text}});
  return 0;
}

}  // namespace orv

#ifdef ORVELLE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return orv::FuzzInputAndTrace(data, size); }
#endif
