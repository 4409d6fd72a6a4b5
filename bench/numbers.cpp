// Cost of the number boundary and of style interning, the calls every primitive goes through.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/numbers.h"
#include "model/styles.h"

namespace {

// Times three calls, each over input prepared before its loop: two run through the same 1024
// doubles of alternating sign and growing size, and the third repeats one style on one document.
std::vector<double> inputs() {
  std::vector<double> values;
  double v = 0.000123;
  for (int i = 0; i < 1024; ++i, v = v * 1.37 + 0.731) {
    values.push_back(i % 2 ? -v : v);
    // The step in the loop header still runs after this reset, so the next magnitude is about
    // 0.7312, not 0.000123.
    if (v > 1e6) v = 0.000123;
  }
  return values;
}

void BM_q(benchmark::State& state) {
  const auto values = inputs();
  for (auto _ : state) {
    for (const double v : values) benchmark::DoNotOptimize(nestrel::q(v));
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_q);

void BM_fmt(benchmark::State& state) {
  auto values = inputs();
  // Done before timing, so the loop measures fmt alone, on values q has already returned.
  for (double& v : values) v = nestrel::q(v);
  for (auto _ : state) {
    for (const double v : values) benchmark::DoNotOptimize(nestrel::fmt(v));
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_fmt);

void BM_intern(benchmark::State& state) {
  // Shared by all iterations, so later calls meet whatever the first left in it.
  nestrel::GraphicDocument doc;
  nestrel::Style style{std::nullopt,
                       nestrel::StrokeSet{std::string("#e5484d"), 3, std::nullopt,
                                          std::string("round"), std::string("round")}};
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::intern(doc, style));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_intern);

}  // namespace

BENCHMARK_MAIN();
