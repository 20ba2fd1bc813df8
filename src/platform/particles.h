#pragma once
// A burst particle system: emits when it starts, runs for `duration` seconds.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace orv {

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 1;       // seconds
    float startLifetime = 0.6f;
    float startSpeed = 600;   // world units per second
    float startSize = 24;
    Color startColor;
    float gravity = 0;        // world units per second squared, downward
  };
  MainModule main;
  int burstCount = 16;
  float spreadDegrees = 360;
  std::string sprite;  // "" = round dot
  int order = 500;
  bool playOnAwake = true;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  void Start() override;
  void Update() override;

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, size = 1, spin = 0;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float elapsed_ = 0;
};

}  // namespace orv
