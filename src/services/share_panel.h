#pragma once
// The in-game share sheet of a desktop: the captured picture and the text that goes with
// it, and what a desktop user can do with them — copy the text, save the picture into
// the pictures folder under the date, or open the folder that holds it. A status line
// says what happened (and where the file is). Made from the template "SharePanel".
#include <string>

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

class SharePanel : public Component {
 public:
  SpriteRenderer* Picture = nullptr;  // shows the PNG by its absolute path
  SpriteRenderer* Frame = nullptr;    // drawn around the picture, fitted to its shape
  Text* Message = nullptr;
  Text* Status = nullptr;              // what the last button did
  GameObject* CloseButton = nullptr;   // tag "ShareClose_BTN"
  GameObject* CopyButton = nullptr;    // tag "ShareCopy_BTN"
  GameObject* SaveButton = nullptr;    // tag "ShareSave_BTN"
  GameObject* FolderButton = nullptr;  // tag "ShareFolder_BTN"

  void Show(const std::string& imagePath, const std::string& text);
  void Update() override;  // acts on a press that selects one of its buttons

  static void DeclareFields(Fields<SharePanel>& f) {
    f.Add("Picture", &SharePanel::Picture).Add("Frame", &SharePanel::Frame).Add("Message", &SharePanel::Message);
    f.Add("Status", &SharePanel::Status);
    f.Add("CloseButton", &SharePanel::CloseButton).Add("CopyButton", &SharePanel::CopyButton);
    f.Add("SaveButton", &SharePanel::SaveButton).Add("FolderButton", &SharePanel::FolderButton);
  }

 private:
  void SetStatus(const std::string& key, const std::string& detail = "");
  std::string imagePath_;
  std::string text_;
};

}  // namespace orv
