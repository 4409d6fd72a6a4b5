// Reading and writing a document that carries a 12 MB screenshot and 500 annotations, with the
// peak heap of a read as a multiple of the file's size.
#include <benchmark/benchmark.h>

#include "files/reader.h"
#include "files/writer.h"
#include "support/big_document.h"
#include "support/heap_count.h"

namespace {

const std::string& documentText() {
  static const std::string text = nestrel::write(nestrel::bench::bigDocument(12'000'000, 500));
  return text;
}

void BM_read(benchmark::State& state) {
  const std::string& text = documentText();
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::read(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  // The file's own text counts: a caller holds it while it is read.
  const std::size_t before = bench_heap::live;
  bench_heap::reset();
  { nestrel::GraphicDocument doc = nestrel::read(text); }
  state.counters["peak_heap_per_file_byte"] =
      static_cast<double>(bench_heap::peak - before + text.capacity()) /
      static_cast<double>(text.size());
}
BENCHMARK(BM_read)->Unit(benchmark::kMillisecond);

void BM_write(benchmark::State& state) {
  const nestrel::GraphicDocument doc = nestrel::read(documentText());
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::write(doc));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(documentText().size()));
}
BENCHMARK(BM_write)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
