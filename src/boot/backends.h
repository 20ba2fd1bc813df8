#pragma once
// The one place that chooses what a run plays on: a window, the mixer and the desktop's
// services, or (headless) an off-screen picture and silence. The engine core names no
// backend; the program, tests, benchmarks and fuzzers all start an engine through here.
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace orv {

// Engine::Create with the backends `options.headless` asks for.
std::unique_ptr<Engine> CreateEngine(const EngineOptions& options, std::string& error);

// Plays `engine` to its end and returns the exit status. In a browser the page's
// animation frames drive the frames instead: this starts the run and never returns, and
// a content error ends the run with its message on stderr.
int RunEngine(Engine& engine);

}  // namespace orv
