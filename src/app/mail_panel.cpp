/*
 * Puts a composed inquiry mail on screen and answers presses on its two buttons. Show fills the
 * labels and stores the clipboard text, and Update copies that stored string when asked, so Show
 * has to run first.
 */
#include "app/mail_panel.h"

#include "app/mailer.h"
#include "platform/input.h"
#include "platform/world.h"
#include "texts/script_data.h"

namespace orv {

void MailPanel::Show(const InquiryMail& mail) {
  // The labels below come from the system table, so it is loaded first if its first entry is still
  // unset.
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  const std::string to = ScriptDataSystemCV::Get("mail_to"), subject = ScriptDataSystemCV::Get("mail_subject");
  if (Address) Address->text = mail.address.empty() ? ScriptDataSystemCV::Get("mail_noaddr") : mail.address;
  if (Subject) Subject->text = mail.subject;
  if (Body) {
    // The two empty lines that open the body are room to write in; on screen they are
    // only a gap.
    size_t start = mail.body.find_first_not_of('\n');
    Body->text = start == std::string::npos ? "" : mail.body.substr(start);
    while (!Body->text.empty() && Body->text.back() == '\n') Body->text.pop_back();
  }
  if (Status) Status->text.clear();
  // Built from the mail, not the labels: an empty address stays empty here, and the body keeps its
  // opening line feeds.
  clipboard_ = to + ": " + mail.address + "\n" + subject + ": " + mail.subject + "\n\n" + mail.body;
}

void MailPanel::Update() {
  EventSystem* ev = world().eventSystem();
  if (!ev || !world().input().GetMouseButtonDown(0)) return;
  GameObject* pressed = ev->currentSelectedGameObject();
  if (!pressed) return;
  if (pressed == CloseButton) {
    world().Destroy(&gameObject());
  } else if (pressed == CopyButton) {
    world().services().SetClipboardText(clipboard_);
    if (Status) Status->text = ScriptDataSystemCV::Get("mail_copied");
  }
}

}  // namespace orv
