#include <benchmark/benchmark.h>

#include "stores/JsonStore.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

// A launch history of 1,000 applications, the size of a well-used desktop.
Ranker launchHistory() {
  Ranker ranker;
  for (int i = 0; i < 1000; ++i) {
    ranker.usage["org.example.Application" + std::to_string(i) + ".desktop"] = {
        i % 40 + 1, WallTime(std::chrono::seconds(1797336000 - i * 3600))};
  }
  return ranker;
}

// Includes creating the temporary file, flushing it to disk and renaming it into place.
void BM_WriteStore(benchmark::State& state) {
  testing::TempDir dir;
  testing::RecordingLog log;
  JsonStore store(dir.path() / "Orvik", log);
  auto ranker = launchHistory();
  for (auto _ : state)
    store.writeStore(ranker, kStatsFile);
  if (!log.entries().empty()) state.SkipWithError("the write failed");
}
BENCHMARK(BM_WriteStore)->Name("BM_WriteStore/stats")->Unit(benchmark::kMicrosecond);

// The encoding alone, to tell it apart from the file system's share of a write.
void BM_EncodeStore(benchmark::State& state) {
  auto ranker = launchHistory();
  for (auto _ : state)
    benchmark::DoNotOptimize(storeText(ranker));
}
BENCHMARK(BM_EncodeStore)->Name("BM_EncodeStore/stats")->Unit(benchmark::kMicrosecond);

void BM_ReadStore(benchmark::State& state) {
  testing::TempDir dir;
  testing::RecordingLog log;
  JsonStore store(dir.path() / "Orvik", log);
  store.writeStore(launchHistory(), kStatsFile);
  for (auto _ : state)
    benchmark::DoNotOptimize(store.readStore<Ranker>(kStatsFile));
  if (!log.entries().empty()) state.SkipWithError("the read failed");
}
BENCHMARK(BM_ReadStore)->Name("BM_ReadStore/stats")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvik
