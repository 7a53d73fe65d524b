#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "StoreFixture.h"
#include "stores/JsonStore.h"
#include "support/Eventually.h"

namespace orvik::testing {
namespace {

class SilentLog : public Log {
 public:
  void write(LogCategory, LogLevel, std::string) override {}
};

// Generation n: 300 entries that all hold count n, so any mix of two writes is visible.
Ranker generation(std::int64_t n) {
  Ranker ranker;
  for (int i = 0; i < 300; ++i) {
    ranker.usage["org.example.App" + std::to_string(i) + ".desktop"] = {
        n, WallTime(std::chrono::seconds(1797336000 + n))};
  }
  return ranker;
}

std::optional<std::int64_t> generationOf(const Ranker& ranker) {
  if (ranker.usage.size() != 300) return std::nullopt;
  auto n = ranker.usage.begin()->second.count;
  if (ranker != generation(n)) return std::nullopt;
  return n;
}

using CrashSafetyTest = StoreTest;

// A writer killed at any moment leaves the old or the new file, never a mix or nothing.
TEST_F(CrashSafetyTest, KilledWritersLeaveAWholeFile) {
  store.writeStore(generation(0), "stats.json");
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
  std::int64_t last = 0;
  std::set<std::int64_t> seen;
  for (int round = 0; round < 200; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SilentLog silent;
      JsonStore writer(folder(), silent);
      for (std::int64_t n = last + 1;; ++n)
        writer.writeStore(generation(n), "stats.json");
    }
    if (round % 20 == 0) {
      // Now and then the writer gets a write done first, however slow the machine, so that the
      // rounds see the file move on and not only the first generation.
      eventually([&] {
        auto stored = store.readStore<Ranker>("stats.json");
        auto n = stored ? generationOf(*stored) : std::nullopt;
        return n && *n > last;
      });
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto stored = store.readStore<Ranker>("stats.json");
    ASSERT_TRUE(stored) << "round " << round;
    auto n = generationOf(*stored);
    ASSERT_TRUE(n) << "round " << round << ": a mix of two writes";
    ASSERT_GE(*n, last) << "round " << round << ": an older file came back";
    last = *n;
    seen.insert(*n);
  }
  EXPECT_TRUE(log.entries().empty());
  EXPECT_GT(seen.size(), 1u) << "the writers got no write done at all";
  // Only killed writers' temporary files may be left beside the store, never a broken copy.
  int killedMidWrite = 0;
  for (const auto& name : folderContents()) {
    if (name == "stats.json") continue;
    EXPECT_EQ(name.rfind(".stats.json.", 0), 0u) << name;
    ++killedMidWrite;
  }
  RecordProperty("distinct_generations", static_cast<int>(seen.size()));
  RecordProperty("killed_mid_write", killedMidWrite);
  std::cout << "crash rounds: 200, distinct generations read: " << seen.size()
            << ", writers killed between creating and renaming their file: " << killedMidWrite
            << "\n";
}

}  // namespace
}  // namespace orvik::testing
