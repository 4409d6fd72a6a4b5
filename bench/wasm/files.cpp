// Reading and writing a document that carries a 12 MB screenshot and 500 annotations under
// WebAssembly, with the peak heap of a read as a multiple of the file's size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "files/reader.h"
#include "files/writer.h"
#include "support/big_document.h"
#include "support/heap_count.h"

namespace {

template <class Work>
double bestOf(int rounds, Work work) {
  using Clock = std::chrono::steady_clock;
  work();  // warm: the heap grows once
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best * 1000;
}

}  // namespace

int main() {
  const std::string text = nestrel::write(nestrel::bench::bigDocument(12'000'000, 500));
  const nestrel::GraphicDocument doc = nestrel::read(text);
  const double readMs = bestOf(10, [&] { nestrel::GraphicDocument d = nestrel::read(text); });
  const double writeMs = bestOf(10, [&] { std::string out = nestrel::write(doc); });

  const std::size_t before = bench_heap::live;
  bench_heap::reset();
  { nestrel::GraphicDocument d = nestrel::read(text); }
  const double peak = static_cast<double>(bench_heap::peak - before + text.capacity()) /
                      static_cast<double>(text.size());
  std::printf("file %.1f MB  read best %.2f ms  write best %.2f ms  read peak heap %.2f x file\n",
              static_cast<double>(text.size()) / 1e6, readMs, writeMs, peak);
  return 0;
}
