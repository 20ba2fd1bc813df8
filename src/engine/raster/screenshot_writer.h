#pragma once
// Writes captured frames as PNG on a worker thread: encoding a 1080p frame takes most of
// a second, far too long for the frame that asked. Each file is written safely (a fresh
// temporary file beside it, renamed over a regular file only: see safe_file.h), so a
// reader never sees half a PNG and nothing planted at the name is written through.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

struct SDL_Surface;

namespace orv {

class ScreenshotWriter {
 public:
  ScreenshotWriter();
  ~ScreenshotWriter();  // finishes every queued file first
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // Both are called on one thread (the frame loop's). Takes ownership of `frame`. A file that cannot be written is reported on stderr and,
  // when `counted`, adds to failures().
  void Write(SDL_Surface* frame, const std::string& path, bool counted);
  // The same, on the calling thread: the file is complete (or has failed) on return.
  void WriteNow(SDL_Surface* frame, const std::string& path, bool counted);
  // Blocks until every file queued so far is on disk (or has failed).
  void Flush();
  // Counted files that could not be written so far.
  int failures() const { return failures_.load(); }
  // Uncounted files (the game's own) whose last request failed, so a wait for one can end.
  void MarkFailed(const std::string& path);
  void Forget(const std::string& path);
  bool Failed(const std::string& path) const;

 private:
  struct Job {
    SDL_Surface* frame;
    std::string path;
    bool counted;
  };
  void Run();
  void Encode(const Job& job);
  void LoadCodec();

  bool codecLoaded_ = false;  // the writing thread's own
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::atomic<int> failures_{0};
  std::set<std::string> failedPaths_;
  bool busy_ = false, stop_ = false;
  std::thread worker_;
};

}  // namespace orv
