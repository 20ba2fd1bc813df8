// The compositor's threads: every band of a frame runs exactly once, whoever takes it,
// and the bands cover the frame's rows.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/raster/band_pool.h"

namespace orv {
namespace {

TEST(BandPool, RunsEveryBandOnceAndCoversTheRows) {
  struct Case {
    int threads, rows;
  } cases[] = {{1, 1080}, {2, 1080}, {4, 1080}, {4, 7}, {3, 1}, {4, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.rows << " rows");
    BandPool pool(c.threads);
    const int height = pool.BandRows(c.rows);
    ASSERT_GE(height, 1);
    const int bands = (c.rows + height - 1) / height;
    if (c.threads > 1 && c.rows >= c.threads * BandPool::kBandsPerThread) {
      EXPECT_GE(bands, c.threads * BandPool::kBandsPerThread - 1) << "too few bands to share";
    }
    for (int frame = 0; frame < 3; ++frame) {
      std::vector<std::atomic<int>> rowsDrawn(size_t(c.rows));
      pool.Run(bands, [&](int band) {
        for (int y = band * height; y < std::min(c.rows, (band + 1) * height); ++y) ++rowsDrawn[size_t(y)];
      });
      for (int y = 0; y < c.rows; ++y) ASSERT_EQ(rowsDrawn[size_t(y)].load(), 1) << "row " << y;
    }
  }
}

}  // namespace
}  // namespace orv
