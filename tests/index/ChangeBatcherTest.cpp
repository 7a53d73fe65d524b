#include "index/ChangeBatcher.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace std::chrono_literals;

TEST(ChangeBatcherTest, OneBatchPerLatencyFromTheFirstChange) {
  const MonotonicTime t0{};
  ChangeBatcher batcher(2000ms);
  EXPECT_FALSE(batcher.deadline());
  EXPECT_FALSE(batcher.takeDueBatch(t0 + 10s));

  batcher.noteChange(t0);
  batcher.noteChange(t0 + 1500ms);  // joins the open batch, does not push it back
  EXPECT_EQ(batcher.deadline(), t0 + 2000ms);
  EXPECT_FALSE(batcher.takeDueBatch(t0 + 1999ms));
  EXPECT_TRUE(batcher.takeDueBatch(t0 + 2000ms));
  EXPECT_FALSE(batcher.takeDueBatch(t0 + 2001ms));
  EXPECT_FALSE(batcher.deadline());

  // A steady stream is still delivered every latency.
  int batches = 0;
  for (auto t = t0 + 3s; t < t0 + 13s; t += 100ms) {
    batcher.noteChange(t);
    batches += batcher.takeDueBatch(t) ? 1 : 0;
  }
  EXPECT_EQ(batches, 4);
}

}  // namespace
}  // namespace orvik
