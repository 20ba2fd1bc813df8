#include <gtest/gtest.h>

#include <set>

#include "platform/services.h"

namespace orv {
namespace {

TEST(BackendRandom, DrawsStayInsideTheirBounds) {
  Random r(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    float f = r.Range(-2.5f, 4.f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 4.f);
    int n = r.RangeInt(3, 7);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 7);
    ints.insert(n);
  }
  EXPECT_EQ(ints.size(), 4u) << "every value of [3, 7) comes up";
  EXPECT_EQ(r.RangeInt(5, 5), 5);
  EXPECT_EQ(r.RangeInt(5, 2), 5);
}

// The draws are our own arithmetic on mt19937 words, so a seed means the same game with
// every compiler and standard library.
TEST(BackendRandom, SeedGivesAFixedSequence) {
  Random a(42), b(1);
  b.Seed(42);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(a.RangeInt(0, 1000), b.RangeInt(0, 1000));
    ASSERT_EQ(a.Range(0, 100), b.Range(0, 100));
  }
  Random c(1);
  const int golden[] = {45, 39, 24, 68, 63, 13, 91, 41};
  for (int g : golden) EXPECT_EQ(c.RangeInt(0, 100), g);
  EXPECT_FLOAT_EQ(c.Range(0, 1), 0.146755889f);
}

TEST(BackendRandom, ForcedValuesComeFirst) {
  Random r(3);
  r.Force(100.f);
  r.Force(2.9f);
  r.Force(50.f);
  r.Force(-4.f);
  r.Force(1.5f);
  EXPECT_EQ(r.Range(0, 100), 100.f);  // the top end itself
  EXPECT_EQ(r.RangeInt(0, 10), 2);    // truncated
  EXPECT_EQ(r.RangeInt(0, 3), 2);     // clamped below the exclusive end
  EXPECT_EQ(r.RangeInt(0, 3), 0);     // clamped to the start
  EXPECT_EQ(r.Range(-1, 1), 1.5f);    // taken as given
  Random fresh(3);
  EXPECT_EQ(r.RangeInt(0, 1000), fresh.RangeInt(0, 1000)) << "forced draws do not use the stream";
}

}  // namespace
}  // namespace orv
