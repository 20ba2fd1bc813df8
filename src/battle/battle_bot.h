#pragma once
// The autoplay's battle play. It reads the battle's state and plays through the same
// pointer a finger uses: in the heroine's turns it swipes across the hit and critical
// segments, grabs a dizzy opponent, rushes and lands the finishing blow; in the
// opponent's turns it guards inside the window and counters; at the end it taps to leave.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/input_driver.h"
#include "platform/math.h"

namespace orv {

class BattleMain;

class BattleBot {
 public:
  // Sets this frame's pointer while a battle is on; false (pointer untouched) otherwise.
  // One bot plays one run: whoever drives the autoplay keeps it.
  bool Drive(World& world, PointerState& pointer);

  bool capture = true;  // grab a dizzy opponent; without it every win is by slaps

 private:
  struct Step {
    bool held = false;
    Vec3 at;  // world units
  };
  void Plan(World& world, BattleMain& bm);
  void PlanSlap(World& world, BattleMain& bm);
  void PlanGuard(World& world, BattleMain& bm, int framesToStrike);
  void PlanCounter(World& world, BattleMain& bm);
  // The world distance that makes a step of `normalised` display-width units.
  static float StepFor(World& world, float normalised);

  // The steps still to play, in order: a queue over one buffer that is reused, so a new
  // plan every few frames (the rush makes one per slap) allocates nothing.
  class StepQueue {
   public:
    bool empty() const { return next_ >= steps_.size(); }
    const Step& front() const { return steps_[next_]; }
    Step& back() { return steps_.back(); }
    void pop_front() {
      if (++next_ >= steps_.size()) clear();
    }
    void push_back(const Step& s) { steps_.push_back(s); }
    void clear() {
      steps_.clear();
      next_ = 0;
    }
    void assign(size_t n, const Step& s) {
      steps_.assign(n, s);
      next_ = 0;
    }
    StepQueue& operator=(std::initializer_list<Step> steps) {
      steps_.assign(steps);
      next_ = 0;
      return *this;
    }

   private:
    std::vector<Step> steps_;
    size_t next_ = 0;
  };
  StepQueue plan_;
  Vec3 last_;
  uint64_t battle_ = 0;
  int rushSide_ = 0;
  int tapWait_ = 0;
};

}  // namespace orv
