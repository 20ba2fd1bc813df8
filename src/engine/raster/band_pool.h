#pragma once
// A few threads that share out the bands of a frame: Run(n, job) calls job(0..n-1), the
// calling thread taking its share, and returns when every band is done. Each thread takes
// the next band left as soon as it is free, so a frame cut into many small bands keeps
// every thread busy even where some rows cost far more than others (a rush's crowd).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {

class BandPool {
 public:
  // `threads` counts the caller: 1 runs every band on the caller.
  explicit BandPool(int threads);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int threads() const { return int(workers_.size()) + 1; }
  // The height of a band for a frame `rows` high: about kBandsPerThread bands a thread
  // (one on a single thread), and, for rows `width` pixels long, short enough that a
  // band's pixels stay in a core's cache while every item of the frame blends into them
  // (kBandPixels; a 1080p frame is then about 30 bands even on one thread).
  int BandRows(int rows, int width = 0) const;
  static constexpr int kBandsPerThread = 8;
  static constexpr int kBandPixels = 64 * 1024;
  void Run(int bands, const std::function<void(int)>& job);

 private:
  void Work();
  // Takes the next band of the current run; false when none is left.
  bool RunNextBand(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int bands_ = 0, next_ = 0, unfinished_ = 0;
  bool stopping_ = false;
};

}  // namespace orv
