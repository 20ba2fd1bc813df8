/*
 * Run publishes one job under the mutex, then the caller and the workers claim band numbers from a
 * shared counter through RunNextBand. Bands execute unlocked, so a job must tolerate running
 * concurrently with itself. Runs must not overlap, as they would overwrite each other's counters.
 */
#include "engine/raster/band_pool.h"

#include <algorithm>

namespace orv {

BandPool::BandPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

int BandPool::BandRows(int rows, int width) const {
  if (rows <= 0) return 1;
  const int bands = threads() == 1 ? 1 : threads() * kBandsPerThread;
  int height = (rows + bands - 1) / bands;
  // At 1920 wide, 65536 / 1920 caps a band at 34 rows.
  if (width > 0) height = std::min(height, std::max(1, kBandPixels / width));
  return height;
}

bool BandPool::RunNextBand(std::unique_lock<std::mutex>& lock) {
  if (!job_ || next_ >= bands_) return false;
  int band = next_++;
  const std::function<void(int)>* job = job_;
  lock.unlock();
  (*job)(band);
  lock.lock();
  if (--unfinished_ == 0) done_.notify_all();
  return true;
}

void BandPool::Run(int bands, const std::function<void(int)>& job) {
  if (bands <= 0) return;
  if (workers_.empty() || bands == 1) {
    for (int i = 0; i < bands; ++i) job(i);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  bands_ = bands, next_ = 0, unfinished_ = bands;
  wake_.notify_all();
  while (RunNextBand(lock)) {
  }
  // Workers may still be inside bands they claimed, and job_ points at the caller's function,
  // which must outlive them.
  done_.wait(lock, [this] { return unfinished_ == 0; });
  job_ = nullptr;
}

void BandPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || (job_ && next_ < bands_); });
    if (stopping_) return;
    RunNextBand(lock);
  }
}

}  // namespace orv
