/*
 * Shows a captured picture with its share text, then turns a press on one of the panel's buttons
 * into a copy, save, open-folder or close. Show must run first, because the buttons act on the
 * path and text it stores.
 */
#include "services/share_panel.h"

#include "platform/input.h"
#include "platform/world.h"
#include "texts/script_data.h"

namespace orv {

namespace {

// A bare file name gives "."; a file in the root, such as "/image.png", gives "/" rather than an
// empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void SharePanel::Show(const std::string& imagePath, const std::string& text) {
  imagePath_ = imagePath;
  text_ = text;
  if (Picture) {
    Picture->sprite = imagePath;
    // The picture is the whole screen: fit it into the authored frame at its own shape.
    Screen& screen = world().screen();
    if (screen.width() > 0 && screen.height() > 0) {
      float aspect = float(screen.width()) / float(screen.height());
      Vec2 box = Picture->size;
      // One side shrinks and neither grows: a 1920x1080 screen (about 1.78) in a 4 by 3 box (about
      // 1.33) keeps width 4 and gets height 2.25, so the frame below loses 0.75 in height.
      Vec2 fitted = box.x / box.y > aspect ? Vec2{box.y * aspect, box.y} : Vec2{box.x, box.x / aspect};
      Picture->size = fitted;
      // The frame keeps the same border all round.
      if (Frame) Frame->size = {Frame->size.x + fitted.x - box.x, Frame->size.y + fitted.y - box.y};
    }
  }
  if (Message) Message->text = text;
  if (Status) Status->text.clear();
}

void SharePanel::SetStatus(const std::string& key, const std::string& detail) {
  // Fills the system table first if its first entry is still unset, since the lookup below reads
  // from it.
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  std::string line = ScriptDataSystemCV::Get(key);
  if (!detail.empty()) line += "\n" + detail;
  if (Status) Status->text = line;
}

void SharePanel::Update() {
  EventSystem* ev = world().eventSystem();
  if (!ev || !world().input().GetMouseButtonDown(0)) return;
  GameObject* pressed = ev->currentSelectedGameObject();
  if (!pressed) return;
  Services& s = world().services();
  if (pressed == CloseButton) {
    world().Destroy(&gameObject());
  } else if (pressed == CopyButton) {
    s.SetClipboardText(text_);
    SetStatus("share_copied");
  } else if (pressed == SaveButton) {
    std::string saved = s.SaveToPictures(imagePath_);
    // An empty path means nothing was saved; otherwise the path appears under the message.
    if (saved.empty()) SetStatus("share_unsaved");
    else SetStatus("share_saved", saved);
  } else if (pressed == FolderButton) {
    std::string folder = FolderOf(imagePath_);
    SetStatus(s.OpenFolder(folder) ? "share_opened" : "share_unopened", folder);
  }
}

}  // namespace orv
