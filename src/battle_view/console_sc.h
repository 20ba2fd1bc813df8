#pragma once
// A fighter's console: a row of flower icons, one per started block of `av` hit points.
// Icon_Init makes them appear one every four frames; Icon_Change plays the lost state on
// the icons the fighter no longer has.
#include <array>
#include <vector>

#include "platform/assets.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

class ConsoleSc : public Component {
 public:
  static constexpr int kWaitSlots = 10;  // the appear countdown table holds this many icons

  std::vector<GameObject*> HpIcon;  // left to right, in the order they appear
  float calculate_Value = 0;
  const AnimationClip* FlowerStart = nullptr;  // its name: the icon state played on appearing
  const AnimationClip* FlowerEnd = nullptr;    // its name: the icon state played when lost
  int IconLength = 0;
  int IconCount = 0;
  int status = 0;  // 1 while icons are appearing
  std::array<int, kWaitSlots> Wait{};
  float av = 0;

  void Awake() override;
  void Update() override;
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;
  // a: HP per icon, n: starting HP. n = 0 only stops a running appearance.
  void Icon_Init(float a, float n);
  // n: current HP; 0 plays the lost state on every icon.
  void Icon_Change(float n);

  static void DeclareFields(Fields<ConsoleSc>& f) {
    f.Add("HpIcon", &ConsoleSc::HpIcon).Add("calculate_Value", &ConsoleSc::calculate_Value);
    f.Add("FlowerStart", &ConsoleSc::FlowerStart).Add("FlowerEnd", &ConsoleSc::FlowerEnd);
  }

 private:
  // Icons for HP n: trunc((n - 1) / av) + 1, kept within the icons this console has.
  int IconsFor(float n) const;
  void PlayOnIcon(int i, const AnimationClip* clip);
};

}  // namespace orv
