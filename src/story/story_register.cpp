// Registers the component types of the story scenes, the script player and the staff roll.
#include "platform/fields.h"
#include "story/continue_countdown.h"
#include "story/demo_script.h"
#include "story/staff_roll.h"
#include "story/zurode_main.h"

namespace orv {

void RegisterStoryComponents() {
  RegisterComponent<DemoScript>("DemoScript");
  RegisterComponent<ContinueCountdown>("ContinueCountdown");
  RegisterComponent<StaffRollSC>("StaffRollSC");
  RegisterComponent<VirlEndDemo>("VirlEndDemo");
  RegisterComponent<VirlP_Sc>("VirlP_Sc");
  RegisterComponent<TessaneP_Sc>("TessaneP_Sc");
  RegisterComponent<PetalShower>("PetalShower");
  RegisterComponent<Zurode_Main>("Zurode_Main");
  RegisterComponent<HouseAdView>("HouseAdView");
}

}  // namespace orv
