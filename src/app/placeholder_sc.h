#pragma once
// Stands in for a scene whose own controller is not built yet: fades in, names the
// scene, and on a tap fades out to `Next` (through "Loading" for battle scenes).
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

class FadeControllor;

class PlaceholderSc : public Component {
 public:
  std::string Next = "StartUp";
  Text* Label = nullptr;

  void Start() override;
  void Update() override;

  static void DeclareFields(Fields<PlaceholderSc>& f) {
    f.Add("Next", &PlaceholderSc::Next).Add("Label", &PlaceholderSc::Label);
  }

 private:
  FadeControllor* fade_ = nullptr;
  int status_ = 0;  // 0 fading in, 1 waiting for a tap, 2 fading out, 3 leaving
};

}  // namespace orv
