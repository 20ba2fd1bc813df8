#pragma once
// The staff roll and the ending's small movers.
//
// StaffRollSC scrolls the credits plane upwards two units a frame until it rests at its
// end line; the player can drag it up and down meanwhile, and a tap once it has rested
// there for more than two seconds fades back to "StartUp".
// VirlEndDemo scrolls the ending's two layers sideways, each jumping back to its start.
// VirlP_Sc and TessaneP_Sc drift a petal for three seconds (the first kind mostly to the
// right, the second always to the left); PetalShower lets them fall.
#include <vector>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "services/audio_controllor.h"

namespace orv {

class FadeControllor;

class StaffRollSC : public Component {
 public:
  enum : int { kRunning = 0, kFadingIn = 1, kFadingOut = 2, kLoading = 3 };
  enum : int { kScrolling = 0, kDragging = 1 };
  static constexpr float kScrollPerFrame = 2;
  static constexpr float kLowest = -800;
  static constexpr float kRestSeconds = 2.0f;

  RichText* TextBase = nullptr;
  GameObject* BasePlane = nullptr;
  AudioControllor* AudioObj = nullptr;
  GameObject* EndObject = nullptr;

  FadeControllor* Fdc = nullptr;
  Vec3 Pos;
  Vec3 mPos;
  Vec3 Dpos;
  Vec3 Npos;
  int FadeStatus = kFadingIn;
  int Status = kScrolling;
  float EndLine = 0;
  float tmm = 0;

  void Start() override;
  void Update() override;

  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

  static void DeclareFields(Fields<StaffRollSC>& f) {
    f.Add("TextBase", &StaffRollSC::TextBase).Add("BasePlane", &StaffRollSC::BasePlane);
    f.Add("AudioObj", &StaffRollSC::AudioObj).Add("EndObject", &StaffRollSC::EndObject);
  }

 private:
  void Scroll();
  void Drag();
  Vec3 PointerWorld();
};

class VirlEndDemo : public Component {
 public:
  GameObject* VirlEndBg = nullptr;
  GameObject* VirlEndFt = nullptr;
  Vec3 BgPos;
  Vec3 FtPos;

  void Start() override;
  void Update() override;

  static void DeclareFields(Fields<VirlEndDemo>& f) {
    f.Add("VirlEndBg", &VirlEndDemo::VirlEndBg).Add("VirlEndFt", &VirlEndDemo::VirlEndFt);
  }

 private:
  void Place();
};

// The petal movers differ only in the range of their sideways drift.
class PetalMover : public Component {
 public:
  // Its state is its fields (ani is found again as it starts): copies may be reused.
  static constexpr bool kPoolable = true;
  static constexpr float kRadius = 6;
  static constexpr float kTurnPerFrame = 0.021f;
  static constexpr float kLifeSeconds = 3;

  Vec3 pos;
  Vec3 AddVec;
  float angle = 0;
  Animator* ani = nullptr;

  void Start() override;
  void Update() override;
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

 protected:
  PetalMover(float driftMin, float driftMax) : driftMin_(driftMin), driftMax_(driftMax) {}

 private:
  float driftMin_, driftMax_;
};

class VirlP_Sc : public PetalMover {
 public:
  VirlP_Sc() : PetalMover(-1, 8) {}
};

class TessaneP_Sc : public PetalMover {
 public:
  TessaneP_Sc() : PetalMover(-8, -1) {}
};

// Drops a petal copy every `Interval` seconds at a random point of the box between
// `From` and `To` (world units), taking the templates of `Petals` in turn.
class PetalShower : public Component {
 public:
  std::vector<const Template*> Petals;
  float Interval = 0.25f;
  Vec2 From{-960, 560};
  Vec2 To{960, 600};

  void Awake() override;  // makes the petals that fall at once ahead, as the scene loads
  void Update() override;

  static void DeclareFields(Fields<PetalShower>& f) {
    f.Add("Petals", &PetalShower::Petals).Add("Interval", &PetalShower::Interval);
    f.Add("From", &PetalShower::From).Add("To", &PetalShower::To);
  }

 private:
  float timer_ = 0;
  size_t next_ = 0;
};

}  // namespace orv
