#pragma once
// Where no mail application opens the inquiry, the title shows the mail itself: the
// address, the subject and the body, and a button that copies all three, so the player
// can send it from whatever mail they use. Made from the template "MailPanel".
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

struct InquiryMail;

class MailPanel : public Component {
 public:
  Text* Address = nullptr;
  Text* Subject = nullptr;
  Text* Body = nullptr;
  Text* Status = nullptr;             // says when the mail is on the clipboard
  GameObject* CopyButton = nullptr;   // tag "MailCopy_BTN"
  GameObject* CloseButton = nullptr;  // tag "MailClose_BTN"

  void Show(const InquiryMail& mail);
  void Update() override;  // acts on a press that selects one of its buttons
  // What the copy button puts on the clipboard: address and subject lines, a blank line,
  // then the body exactly as the mail URL carries it.
  const std::string& ClipboardText() const { return clipboard_; }

  static void DeclareFields(Fields<MailPanel>& f) {
    f.Add("Address", &MailPanel::Address).Add("Subject", &MailPanel::Subject).Add("Body", &MailPanel::Body);
    f.Add("Status", &MailPanel::Status).Add("CopyButton", &MailPanel::CopyButton);
    f.Add("CloseButton", &MailPanel::CloseButton);
  }

 private:
  std::string clipboard_;
};

}  // namespace orv
