#pragma once
// The hidden tuning panel of the logo scene. At the run's first logo scene it fills the
// per-stage tuning arrays of the global state from copies of the six fighter templates.
// Holding a finger down for 201 frames of the logo scene opens a panel of eighteen rows,
// each with an up and a down button ("PanelUp" / "PanelDown", tagged with the row) that
// step one value of stage `StageNo`; "Exit" closes it. While it is open the logo waits.
//
// A held button acts on its first frame, then after a pause on its 30th frame and on
// every frame after that, so a long press runs through values quickly.
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace orv {

class LogoSc;
class PublicValeSc;

class HelpSc : public Component {
 public:
  static constexpr int kOpenAfterFrames = 201;  // held frames of the logo scene
  static constexpr int kLabelCount = 19;

  LogoSc* ls = nullptr;  // the logo controller on this object; its status holds the scene
  GameObject* Can = nullptr;               // the panel
  std::vector<Text*> P_HP_Text;            // value labels by row label index (11 unused)
  PublicValeSc* Pvc = nullptr;
  EventSystem* ev = nullptr;
  const Template* Pl_O = nullptr;          // the heroine's fighter
  std::vector<const Template*> En_O;       // the opponents of stages 0..4
  int status = 0;    // 0 closed, 1 open
  int rep = 0;       // frames the current press has lasted, up to 30
  int count = 0;     // not read
  int LR_Check = 0;  // not read
  int TapCount = 0;  // held frames while closed; kept when the panel closes
  Vec3 mPos, Dpos;   // not read
  int StageNo = 0;   // the stage whose entries are shown and edited
  int EditStage = 0; // not read

  void Start() override;
  void Update() override;
  // Writes every row's value into its label.
  void DrawLabels();
  // What a "PanelUp" (up = true) or "PanelDown" press does to the row tagged `tag`;
  // false when no row has that tag.
  bool Step(const std::string& tag, bool up);

  static void DeclareFields(Fields<HelpSc>& f) {
    f.Add("Can", &HelpSc::Can).Add("P_HP_Text", &HelpSc::P_HP_Text);
    f.Add("Pl_O", &HelpSc::Pl_O).Add("En_O", &HelpSc::En_O);
  }

 private:
  void FillFromFighters();
  void OpenStep();
};

}  // namespace orv
