#pragma once
// The video backend for tests and automation (--headless): no window and no display, so
// a run is the same on a build server as on a desk. It draws only frames that must be
// saved as screenshots, with our compositor into a frame of its own: the same pixels a
// window without a GPU shows.
//
// PollEvents leaves the pointer state untouched: headless input is scripted (--input,
// --autoplay), and the engine feeds it itself; there are no window events either.
#include <memory>
#include <string>

#include "engine/backend.h"

namespace orv {

class HeadlessVideo : public VideoBackend {
 public:
  virtual const std::string& clipboardText() const = 0;
};

std::unique_ptr<HeadlessVideo> MakeHeadlessVideo(const std::string& contentRoot, int w, int h);
std::unique_ptr<VideoBackend> MakeHeadlessVideoBackend(const std::string& contentRoot, int w, int h);

}  // namespace orv
