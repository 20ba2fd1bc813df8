// The renderer's caches: least recently used out first, budgets in count and bytes, and
// values freed exactly once when they go.
#include <gtest/gtest.h>

#include <memory>

#include "engine/raster/lru_cache.h"

namespace orv {
namespace {

TEST(LruCache, EvictsTheLeastRecentlyUsedPastEitherBudget) {
  LruCache<int> cache(3, 100);
  cache.Insert("a", 1, 10);
  cache.Insert("b", 2, 10);
  cache.Insert("c", 3, 10);
  ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent
  cache.Insert("d", 4, 10);              // over the count: b goes
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(*cache.Find("a"), 1);
  cache.Insert("big", 5, 75);  // over the bytes: the oldest goes until it fits
  EXPECT_EQ(cache.bytes(), 95u);
  EXPECT_EQ(cache.Find("c"), nullptr);
  EXPECT_EQ(*cache.Find("d"), 4);
  EXPECT_EQ(*cache.Find("a"), 1);
  cache.Insert("huge", 6, 1000);  // larger than the budget: kept alone
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(*cache.Find("huge"), 6);
  cache.Insert("huge", 7, 20);  // the same key replaces the entry and its bytes
  EXPECT_EQ(*cache.Find("huge"), 7);
  EXPECT_EQ(cache.bytes(), 20u);
}

TEST(LruCache, MakesRoomForAValueBeforeItIsMade) {
  LruCache<int> cache(10, 100);
  cache.Insert("a", 1, 40);
  cache.Insert("b", 2, 40);
  ASSERT_NE(cache.Find("a"), nullptr);  // b is now the oldest
  cache.MakeRoom(20);                   // fits beside both: nothing goes
  EXPECT_EQ(cache.size(), 2u);
  cache.MakeRoom(30);  // b goes, a stays
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(cache.bytes(), 40u);
  cache.MakeRoom(500);  // larger than the budget: everything goes
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(LruCache, FreesEachValueOnceWhenItGoes) {
  auto alive = std::make_shared<int>(0);
  struct Counted {
    std::shared_ptr<int> count;
    explicit Counted(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    Counted(Counted&& o) noexcept = default;
    ~Counted() {
      if (count) --*count;
    }
  };
  {
    LruCache<Counted> cache(2, 1000);
    cache.Insert("a", Counted(alive), 1);
    cache.Insert("b", Counted(alive), 1);
    cache.Insert("c", Counted(alive), 1);  // a goes
    EXPECT_EQ(*alive, 2);
    cache.Insert("c", Counted(alive), 1);  // the old c goes
    EXPECT_EQ(*alive, 2);
    cache.Clear();
    EXPECT_EQ(*alive, 0);
    cache.Insert("d", Counted(alive), 1);
  }
  EXPECT_EQ(*alive, 0);
}

}  // namespace
}  // namespace orv
