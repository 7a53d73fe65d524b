/*
 * Checks that icons are fetched once per path and that warming the cache fetches them in small
 * steps with pauses between. CountingProvider records each fetch, and ManualQueue's time moves
 * only when a test advances it, so the tests can stop between two fetches.
 */
#include "index/IconCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ManualQueue.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::ManualQueue;

struct PathIcon : IconImage {
  explicit PathIcon(std::string path) : path(std::move(path)) {}
  std::string path;
};

class CountingProvider : public IconProvider {
 public:
  // Makes a new object on each call, so two equal handles prove that the second came from the
  // cache.
  IconHandle iconForPath(const std::string& path) override {
    fetched.push_back(path);
    return std::make_shared<PathIcon>(path);
  }
  std::vector<std::string> fetched;
};

class IconCacheTest : public ::testing::Test {
 protected:
  CountingProvider provider;
  ManualQueue queue;
  IconCache cache{provider, queue};
};

TEST_F(IconCacheTest, FetchesEachUrlOnceAsWritten) {
  IconHandle first = cache.icon("/apps/a.desktop");
  IconHandle again = cache.icon("/apps/a.desktop");
  // Paths are compared as written, not normalized, so the doubled slash makes this a separate
  // entry with its own fetch.
  cache.icon("/apps//a.desktop");

  EXPECT_EQ(first, again);
  ASSERT_TRUE(first);
  EXPECT_THAT(provider.fetched, ::testing::ElementsAre("/apps/a.desktop", "/apps//a.desktop"));
}

TEST_F(IconCacheTest, WarmingPausesOnlyAfterFetches) {
  cache.icon("/b");
  bool done = false;
  // The returned handle is dropped here and the warming still runs to its end, so dropping a
  // handle doesn't cancel.
  cache.warm({"/a", "/b", "/c", "/a"}, [&] { done = true; });

  queue.runUntilIdle();
  EXPECT_THAT(provider.fetched, ::testing::ElementsAre("/b", "/a"));
  queue.advance(1ms);  // "/b" is cached: straight on to "/c"
  EXPECT_THAT(provider.fetched, ::testing::ElementsAre("/b", "/a", "/c"));
  EXPECT_FALSE(done);
  queue.advance(1ms);  // the repeated "/a" needs no pause
  EXPECT_TRUE(done);
  EXPECT_EQ(queue.now(), 2ms);
  EXPECT_EQ(cache.size(), 3u);
}

TEST_F(IconCacheTest, CancellingStopsAtTheNextPauseAndKeepsWhatWasFetched) {
  cache.icon("/early");
  bool done = false;
  TaskHandle warming = cache.warm({"/1", "/2", "/3", "/4"}, [&] { done = true; });
  queue.runUntilIdle();
  queue.advance(1ms);
  warming.cancel();
  queue.advance(10ms);

  // The completion callback runs for a cancelled warming too, unlike for one whose cache is gone.
  EXPECT_TRUE(done);
  EXPECT_THAT(provider.fetched, ::testing::ElementsAre("/early", "/1", "/2"));
  EXPECT_TRUE(cache.contains("/2"));
  EXPECT_FALSE(cache.contains("/3"));
}

TEST_F(IconCacheTest, AWarmingOutlivingItsCacheStopsQuietly) {
  bool done = false;
  {
    IconCache shortLived(provider, queue);
    shortLived.warm({"/1", "/2"}, [&] { done = true; });
    // Fetches \"/1\" and leaves the warming waiting in its pause, so the cache is destroyed with a
    // step still pending in the queue.
    queue.runUntilIdle();
  }
  queue.advance(5ms);
  EXPECT_FALSE(done);
  EXPECT_EQ(provider.fetched.size(), 1u);
}

}  // namespace
}  // namespace orvik
