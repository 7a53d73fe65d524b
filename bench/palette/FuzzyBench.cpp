/*
 * Times one fuzzyScore call for a short query against a longer name, with both texts folded before
 * the loop.
 */
#include <benchmark/benchmark.h>

#include "text/FuzzyText.h"

namespace orvik {
namespace {

void BM_FuzzyScore(benchmark::State& state) {
  const FuzzyText candidate = FuzzyText::fold("Visual Studio Code - Insiders");
  const FuzzyText query = FuzzyText::fold("vsc");
  for (auto _ : state)
    benchmark::DoNotOptimize(fuzzyScore(candidate, query));
}
BENCHMARK(BM_FuzzyScore);

}  // namespace
}  // namespace orvik
