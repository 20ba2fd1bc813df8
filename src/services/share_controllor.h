#pragma once
// Shares a screenshot of the battle's end screen with a short text. Share() deletes the
// old picture, asks for a capture of the next frame, and once the new file exists hands
// text and picture to the share sheet and opens the in-game share panel. A capture the
// platform reports as failed ends the share with a log line.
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

  PublicValeSc* Pvc = nullptr;            // taken when sharing
  const Template* PanelTemplate = nullptr;  // default: the template "SharePanel"

  // Starts the share routine; ignored while one is still waiting for its picture.
  void Share();
  void Update() override;

  bool Waiting() const { return waiting_; }
  // True while the share panel is on screen (a press on it is the panel's, not the battle's).
  bool PanelOpen() const;
  // The store links of links.json, each on its own line, a blank line, then the hashtag
  // of the app language; an empty link is left out (with no link, the hashtag alone).
  std::string ShareText() const;
  static std::string ComposeShareText(const PublisherLinks& links, const std::string& hashtag);
  std::string ImagePath() const;

  static void DeclareFields(Fields<ShareControllor>& f) { f.Add("PanelTemplate", &ShareControllor::PanelTemplate); }

 private:
  void Poll();
  bool waiting_ = false;
  std::string path_;
  WeakObject panel_;
};

}  // namespace orv
