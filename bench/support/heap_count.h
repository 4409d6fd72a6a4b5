// A count of live heap bytes and their peak, for benchmarks that report memory as a multiple of
// a document's size. Include from one file per program: it replaces the global allocation
// functions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench_heap {
inline std::size_t live = 0;
inline std::size_t peak = 0;
// Starts a new peak from what is allocated now.
inline void reset() {
  peak = live;
}
}  // namespace bench_heap

// Each block carries its size in front, so the peak of live bytes is exact.
void* operator new(std::size_t n) {
  constexpr std::size_t kHeader = alignof(std::max_align_t);
  auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(p) = n;
  bench_heap::live += n;
  bench_heap::peak = std::max(bench_heap::peak, bench_heap::live);
  return p + kHeader;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  constexpr std::size_t kHeader = alignof(std::max_align_t);
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  bench_heap::live -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
