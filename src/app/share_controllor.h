#pragma once
// Shares a screenshot of the battle's end screen with a short text. Share() deletes the
// old picture, asks for a capture of the next frame, and once the new file exists hands
// text and picture to the share sheet and opens the in-game share panel.
#include <string>

#include "platform/assets.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

class PublicValeSc;
class SharePanel;

class ShareControllor : public Component {
 public:
  static constexpr const char* kImageName = "image.png";
  static constexpr const char* kAndroidLink = "https://play.google.com/store/apps/details?id=com.orvelle.slap";
  static constexpr const char* kIosLink = "https://apps.apple.com/app/orvelle/id6450000000";

  PublicValeSc* Pvc = nullptr;            // taken when sharing
  const Template* PanelTemplate = nullptr;  // default: the template "SharePanel"

  // Starts the share routine; ignored while one is still waiting for its picture.
  void Share();
  void Update() override;

  bool Waiting() const { return waiting_; }
  // True while the share panel is on screen (a press on it is the panel's, not the battle's).
  bool PanelOpen() const;
  // Link, link, blank line, the hashtag of the app language.
  static std::string ShareText();
  std::string ImagePath() const;

  static void DeclareFields(Fields<ShareControllor>& f) { f.Add("PanelTemplate", &ShareControllor::PanelTemplate); }

 private:
  void Poll();
  bool waiting_ = false;
  std::string path_;
  WeakObject panel_;
};

}  // namespace orv
