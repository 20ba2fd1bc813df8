#pragma once
// Lines for --check-content (Component::CheckAuthoredContent): a named state, clip or
// object the code relies on that the authored content lacks.
#include <string>
#include <vector>

#include "platform/animator.h"

namespace orv {

// `what` names where the controller comes from, e.g. "GageAnime".
inline void RequireState(std::vector<std::string>& problems, const std::string& what,
                         const AnimatorController* controller, const std::string& state) {
  if (!controller) {
    problems.push_back(what + ": no animator controller (state \"" + state + "\" is played)");
    return;
  }
  if (!controller->Find(state))
    problems.push_back(what + ": animator \"" + controller->name + "\" has no state \"" + state + "\"");
}

inline void RequireState(std::vector<std::string>& problems, const std::string& what, const Animator* animator,
                         const std::string& state) {
  if (!animator) {
    problems.push_back(what + ": no Animator (state \"" + state + "\" is played)");
    return;
  }
  RequireState(problems, what, animator->controller, state);
}

inline void RequireSet(std::vector<std::string>& problems, const std::string& what, const void* value) {
  if (!value) problems.push_back(what + ": not set");
}

}  // namespace orv
