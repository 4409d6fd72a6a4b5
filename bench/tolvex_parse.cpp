// Lexing and parsing speed of the notation on the two shapes a document takes: one large
// embedded picture, and a scene of many small primitives. Also the peak heap a large picture
// costs, as a multiple of the document's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "tolvex/tolvex.h"
#include "wasm/tolvex_documents.h"

namespace {

void parseBenchmark(benchmark::State& state, const std::string& doc) {
  for (auto _ : state) {
    tolvex::TolvexDocument parsed = tolvex::parse(doc);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
  bench_heap::reset();
  { tolvex::TolvexDocument parsed = tolvex::parse(doc); }
  // The text itself is counted: it is live while it is parsed.
  state.counters["peak_heap_per_byte"] =
      static_cast<double>(bench_heap::peak) / static_cast<double>(doc.size());
}

void lexBenchmark(benchmark::State& state, const std::string& doc) {
  for (auto _ : state) {
    tolvex::Lexer lexer(doc);
    while (lexer.nextToken().type != tolvex::TokenType::Eof) {
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

const std::string& image() {
  static const std::string doc = tolvex_bench::imageDocument(16 << 20);
  return doc;
}

const std::string& scene() {
  static const std::string doc = tolvex_bench::sceneDocument(10 << 20);
  return doc;
}

void BM_ParseImage16MB(benchmark::State& state) {
  parseBenchmark(state, image());
}
void BM_ParseScene10MB(benchmark::State& state) {
  parseBenchmark(state, scene());
}
void BM_LexImage16MB(benchmark::State& state) {
  lexBenchmark(state, image());
}
void BM_LexScene10MB(benchmark::State& state) {
  lexBenchmark(state, scene());
}

BENCHMARK(BM_ParseImage16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScene10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexImage16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexScene10MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A scene document takes about ten times its size in values. Left alone, glibc hands that
  // memory back to the kernel after every iteration and faults it in again in the next, so the
  // figure would measure page faults; WebAssembly's heap, too, keeps what it has grown.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
