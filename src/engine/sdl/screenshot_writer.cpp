/*
 * Queues frames for one worker thread, which saves them in the order they came. Write adds a job
 * and starts the thread with the first; Run encodes and frees each frame. mutex_ guards the queue
 * and both flags, wake_ rouses the worker, and idle_ releases Flush.
 */
#include "engine/sdl/screenshot_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

namespace orv {
namespace {

void WritePng(SDL_Surface* frame, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  // A failure here goes unreported by itself; the save below then fails and prints the path.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp";
  if (IMG_SavePNG(frame, tmp.c_str()) != 0) {
    std::fprintf(stderr, "orvelle: cannot write screenshot %s: %s\n", path.c_str(), IMG_GetError());
    fs::remove(tmp, ec);
    return;
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    std::fprintf(stderr, "orvelle: cannot move screenshot into place at %s: %s\n", path.c_str(), ec.message().c_str());
    fs::remove(tmp, ec);
  }
}

}  // namespace

ScreenshotWriter::ScreenshotWriter() {
  // The PNG codec loads on first use; do that here, not racing on the worker.
  IMG_Init(IMG_INIT_PNG);
}

ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Joined before the loop below, which reads queue_ without the lock.
  if (worker_.joinable()) worker_.join();
  for (auto& job : queue_) SDL_FreeSurface(job.first);  // only when the worker never started
}

void ScreenshotWriter::Write(SDL_Surface* frame, const std::string& path) {
  if (!frame) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.emplace_back(frame, path);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void ScreenshotWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough: the last job leaves it before its file is written.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ScreenshotWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // stop_ alone doesn't end the loop, so queued jobs are still written.
    if (queue_.empty()) return;  // stopping, and nothing left to write
    auto job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Encoding runs unlocked, so Write can queue more meanwhile.
    lock.unlock();
    WritePng(job.first, job.second);
    SDL_FreeSurface(job.first);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace orv
