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

// Long rows make short bands, so a band's pixels stay in the cache while a frame's items
// blend into them; one thread then gets many bands too, and every band has a row.
TEST(BandPool, LongRowsMakeBandsThatFitTheCache) {
  struct Case {
    int threads, rows, width;
  } cases[] = {{1, 1080, 1920}, {2, 1080, 1920}, {4, 2160, 3840}, {1, 720, 1280}, {1, 50, 1 << 20}, {3, 4, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.rows << " rows of " << c.width);
    BandPool pool(c.threads);
    const int height = pool.BandRows(c.rows, c.width);
    ASSERT_GE(height, 1);
    EXPECT_LE(height, pool.BandRows(c.rows)) << "never taller than the bands for sharing";
    if (height > 1) {
      EXPECT_LE(size_t(height) * size_t(c.width), size_t(BandPool::kBandPixels));
    }
    // As tall as both allow: one more row would break the cache's budget or the sharing.
    EXPECT_TRUE(height == pool.BandRows(c.rows) || size_t(height + 1) * size_t(c.width) > size_t(BandPool::kBandPixels))
        << "bands needlessly short: " << height;
  }
}

}  // namespace
}  // namespace orv
