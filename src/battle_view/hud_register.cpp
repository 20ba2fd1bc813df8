// Registers the component types of the battle HUD, the score and the share feature.
#include "battle_view/console_sc.h"
#include "battle_view/mator_mask_sc.h"
#include "battle_view/message_contollor.h"
#include "battle_view/score_controllor.h"
#include "battle_view/score_draw.h"
#include "battle_view/score_string_set.h"
#include "battle_view/ui_contollor.h"
#include "platform/fields.h"
#include "services/share_controllor.h"
#include "services/share_panel.h"

namespace orv {

// As with the geometry components, the strings repeat the class names exactly. Mind the two
// spellings: UI_Contollor and MessageContollor lack the "r" after the "t" that ScoreControllor and
// ShareControllor have. ScreenScaledCanvas and StageNameSet have no include named after them and
// come in through one of the headers above.
void RegisterBattleHudComponents() {
  RegisterComponent<UI_Contollor>("UI_Contollor");
  RegisterComponent<ScreenScaledCanvas>("ScreenScaledCanvas");
  RegisterComponent<StageNameSet>("StageNameSet");
  RegisterComponent<MessageContollor>("MessageContollor");
  RegisterComponent<ConsoleSc>("ConsoleSc");
  RegisterComponent<MatorMaskSc>("MatorMaskSc");
  RegisterComponent<ScoreControllor>("ScoreControllor");
  RegisterComponent<ScoreDraw>("ScoreDraw");
  RegisterComponent<ScoreStringSet>("ScoreStringSet");
  RegisterComponent<ShareControllor>("ShareControllor");
  RegisterComponent<SharePanel>("SharePanel");
}

}  // namespace orv
