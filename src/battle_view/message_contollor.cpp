/*
 * Turns each start, win, lose or rush message into an animator state name passed to PlayState.
 * PlayState looks the animator up if none is stored yet, and does nothing when there is none.
 */
#include "battle_view/message_contollor.h"

#include "services/content_contract.h"

namespace orv {

void MessageContollor::Awake() { anim = GetComponent<Animator>(); }

void MessageContollor::PlayState(const char* state) {
  if (!anim) anim = GetComponent<Animator>();
  if (anim) anim->Play(state);
}

void MessageContollor::SetMesStart() { PlayState("Start"); }
void MessageContollor::SetMesWin() { PlayState("Win"); }
void MessageContollor::SetMesLose() { PlayState("Lose"); }
void MessageContollor::SetMesRushStart() { PlayState("RashStart"); }
void MessageContollor::SetMesRushFinish() { PlayState("RashFinish"); }

void MessageContollor::SetMesSpeed(float s) {
  anim = GetComponent<Animator>();
  if (anim) anim->speed = s;
}

void MessageContollor::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // Keep this list equal to the names passed to PlayState, "Rash" spelling included.
  for (const char* state : {"Start", "Win", "Lose", "RashStart", "RashFinish"})
    RequireState(problems, "MessageContollor", GetComponent<Animator>(), state);
}

}  // namespace orv
