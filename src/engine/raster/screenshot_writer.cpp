#include "engine/raster/screenshot_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/core/safe_file.h"

namespace orv {

void ScreenshotWriter::Encode(const Job& job) {
  std::string error = WriteFileSafely(job.path, [&](std::FILE* out) {
    SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);
    return rw && IMG_SavePNG_RW(job.frame, rw, 1) == 0;
  });
  if (error.empty()) return;
  std::fprintf(stderr, "orvelle: cannot save the screenshot: %s\n", error.c_str());
  if (job.counted) ++failures_;
  else MarkFailed(job.path);
}

void ScreenshotWriter::MarkFailed(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  failedPaths_.insert(path);
}

void ScreenshotWriter::Forget(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  failedPaths_.erase(path);
}

bool ScreenshotWriter::Failed(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failedPaths_.count(path) > 0;
}

ScreenshotWriter::ScreenshotWriter() = default;

void ScreenshotWriter::LoadCodec() {
  // The image library and its PNG codec load on first use: here, with the first
  // picture, not at start-up and not racing on the worker.
  if (codecLoaded_) return;
  IMG_Init(IMG_INIT_PNG);
  codecLoaded_ = true;
}

ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (auto& job : queue_) SDL_FreeSurface(job.frame);  // only when the worker never started
}

void ScreenshotWriter::Write(SDL_Surface* frame, const std::string& path, bool counted) {
  if (!frame) return;
  LoadCodec();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page built without threads has no worker to hand the file to.
  WriteNow(frame, path, counted);
  return;
#endif
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({frame, path, counted});
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void ScreenshotWriter::WriteNow(SDL_Surface* frame, const std::string& path, bool counted) {
  if (!frame) return;
  LoadCodec();
  Encode({frame, path, counted});
  SDL_FreeSurface(frame);
}

void ScreenshotWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ScreenshotWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    Encode(job);
    SDL_FreeSurface(job.frame);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace orv
