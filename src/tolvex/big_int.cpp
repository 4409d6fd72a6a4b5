// Digit runs to unbounded integers without going through a string constructor per literal.
#include "tolvex/big_int.h"

#include <cstdint>

namespace tolvex {

BigInt bigIntFromDigits(std::string_view digits) {
  // Eighteen digits always fit a 64-bit word, so most literals never touch the big arithmetic.
  constexpr std::size_t kChunk = 18;
  constexpr std::uint64_t kChunkScale = 1'000'000'000'000'000'000ULL;
  auto chunkValue = [](std::string_view part) {
    std::uint64_t v = 0;
    for (char c : part) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
  };
  if (digits.size() <= kChunk) return BigInt(chunkValue(digits));
  std::size_t head = digits.size() % kChunk;
  if (head == 0) head = kChunk;
  BigInt result(chunkValue(digits.substr(0, head)));
  for (std::size_t i = head; i < digits.size(); i += kChunk) {
    result *= kChunkScale;
    result += chunkValue(digits.substr(i, kChunk));
  }
  return result;
}

}  // namespace tolvex
