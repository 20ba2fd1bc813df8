#pragma once
// Writes captured frames as PNG on a worker thread: encoding a 1080p frame takes most of
// a second, far too long for the frame that asked. Each file is written under a
// temporary name and renamed, so a reader never sees half a PNG.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

struct SDL_Surface;

namespace orv {

class ScreenshotWriter {
 public:
  ScreenshotWriter();
  ~ScreenshotWriter();  // finishes every queued file first
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // Takes ownership of `frame`.
  void Write(SDL_Surface* frame, const std::string& path);
  // Blocks until every file queued so far is on disk (or has failed, on stderr).
  void Flush();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::pair<SDL_Surface*, std::string>> queue_;
  bool busy_ = false, stop_ = false;
  std::thread worker_;
};

}  // namespace orv
