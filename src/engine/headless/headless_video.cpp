#include "engine/headless/headless_video.h"

#include <SDL.h>

#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/safe_file.h"
#include "engine/raster/compositor.h"
#include "engine/raster/screenshot_writer.h"

namespace orv {
namespace {

class HeadlessVideoImpl : public HeadlessVideo {
 public:
  HeadlessVideoImpl(std::string contentRoot, int w, int h)
      : contentRoot_(std::move(contentRoot)) {
    FitWideView(w, h, w_, h_);
  }

  ~HeadlessVideoImpl() override {
    writer_.Flush();
    Release();
  }

  // A run draws only the frames it photographs. The frame and its rasterised art are
  // kept while pictures follow each other, and let go once they stop (up to ~130 MB).
  void PollEvents(PointerFrame&, WindowEvents&) override {
    if (drawer_ && ++framesSinceShot_ > kKeepRendererFrames) Release();
  }
  int width() const override { return w_; }
  int height() const override { return h_; }
  // Like a window, a screen narrower than 16:9 shows a 16:9 view of its full width.
  void SetRenderSize(int w, int h, bool) override {
    if (w > 0 && h > 0) FitWideView(w, h, w_, h_);
  }
  bool WantsFrame() const override { return !pending_.empty(); }

  void Render(const DrawList& list) override {
    if (pending_.empty()) return;
    if (!EnsureTarget()) {
      for (const auto& [path, who] : pending_) {
        if (who == ScreenshotFor::CommandLine) ++unreadShots_;
        else writer_.MarkFailed(path);
      }
      pending_.clear();
      return;
    }
    drawer_->Draw(list);
    framesSinceShot_ = 0;
    for (const auto& [path, who] : pending_) {
      SDL_Surface* frame = drawer_->ReadFrame();
      if (!frame) {
        std::fprintf(stderr, "orvelle: cannot read the frame for %s: %s\n", EscapeInvalidUtf8(path).c_str(), SDL_GetError());
        if (who == ScreenshotFor::CommandLine) ++unreadShots_;
        else writer_.MarkFailed(path);
        continue;
      }
      // The game waits for its own pictures: written now, the file is there on the next
      // frame of every run, however long the encoding takes.
      if (who == ScreenshotFor::Game)
        writer_.WriteNow(frame, path, false);
      else
        writer_.Write(frame, path, true);
    }
    pending_.clear();
  }

  void RequestScreenshot(const std::string& path, ScreenshotFor who) override {
    if (who == ScreenshotFor::Game) writer_.Forget(path);
    pending_.emplace_back(path, who);
  }
  int FailedScreenshots() const override { return writer_.failures() + unreadShots_; }
  bool ScreenshotFailed(const std::string& path) const override { return writer_.Failed(path); }
  void Present() override {}
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  void FlushScreenshots() override { writer_.Flush(); }
  const std::string& clipboardText() const override { return clipboard_; }

 private:
  // Made on the first frame that must be drawn, and again after a size change.
  bool EnsureTarget() {
    if (drawer_ && drawW_ == w_ && drawH_ == h_) return true;
    Release();
    try {
      drawer_ = MakeCompositorDrawer(contentRoot_, w_, h_);
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "orvelle: cannot make a %dx%d frame: out of memory\n", w_, h_);
      return false;
    }
    drawW_ = w_, drawH_ = h_;
    return true;
  }

  void Release() { drawer_.reset(); }

  static constexpr int kKeepRendererFrames = 600;

  std::string contentRoot_;
  int w_ = 0, h_ = 0;
  int framesSinceShot_ = 0;
  std::vector<std::pair<std::string, ScreenshotFor>> pending_;
  int unreadShots_ = 0;
  std::string clipboard_;
  int drawW_ = 0, drawH_ = 0;  // the size drawer_ was made for
  std::unique_ptr<FrameDrawer> drawer_;
  ScreenshotWriter writer_;
};

}  // namespace

std::unique_ptr<HeadlessVideo> MakeHeadlessVideo(const std::string& contentRoot, int w, int h) {
  return std::make_unique<HeadlessVideoImpl>(contentRoot, w, h);
}

std::unique_ptr<VideoBackend> MakeHeadlessVideoBackend(const std::string& contentRoot, int w, int h) {
  return MakeHeadlessVideo(contentRoot, w, h);
}

}  // namespace orv
