#pragma once
// Animator: a state machine of clips. Play(state) switches now and starts at normalised
// time 0, except that asking by name alone for the state already playing keeps it
// running; Play(state, layer, 0) always restarts. Normalised time = elapsed / length and
// keeps growing past 1, even for looping clips.
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace orv {

class SpriteRenderer;
class Text;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;
  float length = 0;
  bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
 public:
  // Its targets are found again after a reset (they are below it, in the same copy), so
  // copies of it may be reused.
  static constexpr bool kPoolable = true;
  const AnimatorController* controller = nullptr;
  float speed = 1;

  void Play(const std::string& state, int layer = 0,
            float normalizedTime = std::numeric_limits<float>::quiet_NaN());
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool HasState(const std::string& state) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // Engine side: advance by dt seconds times the speeds, fire the events passed, pose.
  void Advance(float dt);
  void Awake() override;
  // Makes room for binding the longest clip of the controller, in each picture its clips
  // switch for the longest name they give it, and for the integers its transitions read
  // (done as content loads, so an animator that first wakes or poses in play allocates
  // nothing).
  void ReserveTracks();
  // Handed out again: as `fresh` is, except that the integers set before keep their
  // places at 0 (which an integer never set reads as), so setting them again makes none.
  void ResetTo(const Animator& fresh);

 private:
  void Enter(const AnimatorState* state, float normalizedTime);
  void ApplyPose();
  void CheckTransitions();
  // Each track of the playing clip tied to what it moves: found by name and type once,
  // and again whenever a child or component joins or leaves below this object.
  struct BoundTrack {
    GameObject* target = nullptr;
    SpriteRenderer* sprite = nullptr;
    Text* text = nullptr;
    unsigned char property = 0;
  };
  void Bind(const AnimationClip* clip);
  std::vector<BoundTrack> bound_;
  const AnimationClip* boundClip_ = nullptr;
  uint64_t boundShape_ = 0;
  const AnimatorState* current_ = nullptr;
  float elapsed_ = 0;  // seconds into the current state's clip (at state speed)
  float lastEventTime_ = 0;  // events up to this clip time have fired
  std::map<std::string, int> ints_;
  std::string pendingPlay_;  // Play() before Awake
};

}  // namespace orv
