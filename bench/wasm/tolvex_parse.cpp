// Lexing and parsing speed of the notation under WebAssembly: one large embedded picture, and
// a scene of many small primitives; with the peak heap the picture costs.
#include <chrono>
#include <cstdio>
#include <string>

#include "tolvex/tolvex.h"
#include "wasm/tolvex_documents.h"

namespace {

void report(const char* name, const std::string& doc, int rounds) {
  using Clock = std::chrono::steady_clock;
  { tolvex::TolvexDocument warm = tolvex::parse(doc); }
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    tolvex::TolvexDocument parsed = tolvex::parse(doc);
    std::chrono::duration<double> took = Clock::now() - start;
    best = std::min(best, took.count());
  }
  bench_heap::reset();
  { tolvex::TolvexDocument parsed = tolvex::parse(doc); }
  double mb = static_cast<double>(doc.size()) / (1 << 20);
  std::printf("%-22s %6.1f MB  best of %d: %8.2f ms  %8.1f MB/s  peak heap %.2f x size\n", name, mb,
              rounds, best * 1000, mb / best,
              static_cast<double>(bench_heap::peak) / static_cast<double>(doc.size()));
}

}  // namespace

int main() {
  report("image, 16 MB", tolvex_bench::imageDocument(16 << 20), 10);
  report("scene, 10 MB", tolvex_bench::sceneDocument(10 << 20), 5);
  return 0;
}
