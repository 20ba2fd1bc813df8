// Registers the component types of the title, logo, help and tuning screens, and the
// result screen.
#include "app/help_string_set.h"
#include "app/logo_zk_sc.h"
#include "app/mail_panel.h"
#include "app/title_sc.h"
#include "battle_view/guide_sc.h"
#include "battle_view/help_sc.h"
#include "battle_view/result_sc.h"
#include "platform/fields.h"
#include "services/logo_sc.h"

namespace orv {

void RegisterShellComponents() {
  RegisterComponent<LogoSc>("LogoSc");
  RegisterComponent<LogoZkSc>("LogoZkSc");
  RegisterComponent<TitleSc>("TitleSc");
  RegisterComponent<MailPanel>("MailPanel");
  RegisterComponent<HelpStringSet>("HelpStringSet");
  RegisterComponent<HelpSc>("HelpSc");
  RegisterComponent<GuideSc>("GuideSc");
  RegisterComponent<Result_sc>("Result_sc");
}

}  // namespace orv
