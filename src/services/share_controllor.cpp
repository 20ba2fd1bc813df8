#include "services/share_controllor.h"

#include "platform/world.h"
#include "services/public_vale_sc.h"
#include "services/share_panel.h"
#include "services/start_up.h"
#include "texts/script_data.h"

namespace orv {

std::string ShareControllor::ImagePath() const {
  return world().services().persistentDataPath() + "/" + kImageName;
}

std::string ShareControllor::ComposeShareText(const PublisherLinks& links, const std::string& hashtag) {
  std::string text;
  for (const std::string* link : {&links.androidStoreLink, &links.iosStoreLink})
    if (!link->empty()) text += *link + "\n";
  if (!text.empty()) text += "\n";
  return text + hashtag;
}

std::string ShareControllor::ShareText() const {
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  return ComposeShareText(world().links(), ScriptDataSystemCV::Get("hashtag"));
}

void ShareControllor::Share() {
  // One picture, one share: a second press while we wait for the capture would share
  // the same picture twice.
  if (waiting_) {
    world().Log("Share: already waiting for the screenshot");
    return;
  }
  Services& s = world().services();
  // Without a data folder there is nowhere safe for the picture (and "/image.png" is no
  // place to delete or write one).
  if (s.persistentDataPath().empty()) {
    world().Log("Share: no data folder to keep the picture in; not sharing");
    return;
  }
  // The panel of an earlier share must not be in the new picture.
  if (GameObject* old = panel_.get()) world().Destroy(old);
  panel_ = WeakObject();
  path_ = ImagePath();
  // Never share an old picture: the file reappears only once this capture is written.
  s.DeleteFile(path_);
  s.CaptureScreenshot(kImageName);
  waiting_ = true;
  Poll();
}

void ShareControllor::Update() {
  if (waiting_) Poll();
}

void ShareControllor::Poll() {
  Services& s = world().services();
  if (!s.FileExists(path_)) {
    // A picture that cannot be written never appears: the share ends here.
    if (s.CaptureFailed(kImageName)) {
      waiting_ = false;
      world().LogError("Share: the picture could not be written; not sharing");
    }
    return;
  }
  waiting_ = false;
  Pvc = StartUp::PV ? StartUp::PV->GetComponent<PublicValeSc>() : nullptr;
  std::string text = ShareText();
  s.Share(text, "", path_);
  const Template* tmpl = PanelTemplate ? PanelTemplate : world().FindTemplate("SharePanel");
  if (!tmpl) return;
  GameObject* panel = world().Instantiate(tmpl);
  panel_ = panel;
  if (auto* sp = panel ? panel->GetComponent<SharePanel>() : nullptr) sp->Show(path_, text);
}

bool ShareControllor::PanelOpen() const { return panel_.get() != nullptr; }

}  // namespace orv
