// Cost of the geometry a live drag repeats on every pointer move: a freehand stroke rebuilt
// from its whole trail, and a long stroke moved, turned and measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/freehand.h"
#include "geometry/transforms.h"

namespace {

std::vector<nestrel::Point> trail(std::size_t n) {
  std::vector<nestrel::Point> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    points.push_back({t * 0.9 + std::sin(t * 0.05) * 30.123457, std::cos(t * 0.031) * 80.000071});
  }
  return points;
}

// The preview redraw after one pointer move, for a trail of Arg points so far.
void BM_fromPointerTrail(benchmark::State& state) {
  const auto points = trail(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::fromPointerTrail(points));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_fromPointerTrail)->Arg(100)->Arg(1000)->Arg(10000);

nestrel::Primitive stroke(std::size_t n) {
  return *nestrel::fromPointerTrail(trail(n));
}

void BM_moveStroke(benchmark::State& state) {
  const auto path = stroke(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::move(path, 3.25, -1.5));
}
BENCHMARK(BM_moveStroke)->Arg(1000);

void BM_rotateStroke(benchmark::State& state) {
  const auto path = stroke(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::rotate(path, {100, 50}, 0.3));
}
BENCHMARK(BM_rotateStroke)->Arg(1000);

void BM_boundsStroke(benchmark::State& state) {
  const auto path = stroke(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::bounds(path));
}
BENCHMARK(BM_boundsStroke)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
