#pragma once
// Everything the content may name: the game's component types, and the process-wide
// state that a fresh run (or a test) resets.
#include <nlohmann/json.hpp>

namespace orv {

class World;

void RegisterGameComponents();
// Forgets the boot's handles and class-wide state, as a new process would.
void ResetGameStatics();
// The global state as the trace's "scene" events carry it.
nlohmann::json GlobalStateForTrace();

}  // namespace orv
