// Narrowing of doubles done bit by bit, so it needs no floating-point cast whose out-of-range
// behaviour the language leaves undefined.
#include "tolvex/binary_float.h"

#include <bit>

#include <cmath>
#include "tolvex/bit_cast.h"

namespace tolvex {

namespace {

// The bits of value in a binary format with expBits exponent bits and fracBits fraction bits.
std::uint32_t narrow(double value, int expBits, int fracBits) {
  auto bits = bitCast<std::uint64_t>(value);
  std::uint32_t sign = static_cast<std::uint32_t>(bits >> 63) << (expBits + fracBits);
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint32_t infinity = ((std::uint32_t{1} << expBits) - 1) << fracBits;
  if (biased == 0x7FF) return sign | infinity;
  if (biased == 0 && fraction == 0) return sign;

  // value = m × 2^e exactly.
  std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  int e = (biased == 0 ? 1 : biased) - 1075;
  int top = 63 - std::countl_zero(m) + e;  // exponent of the leading bit
  int bias = (1 << (expBits - 1)) - 1;
  int minExponent = 1 - bias;
  // The weight of the target's last fraction bit at this magnitude.
  int quantum = (top < minExponent ? minExponent : top) - fracBits;
  int shift = quantum - e;
  std::uint64_t kept;
  if (shift <= 0) {
    kept = m << -shift;
  } else if (shift > 63) {
    kept = 0;  // far below half a step
  } else {
    kept = m >> shift;
    std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1))) ++kept;
  }
  if (kept >> (fracBits + 1)) {  // rounding carried into a new leading bit
    kept >>= 1;
    ++quantum;
  }
  if (kept < (std::uint64_t{1} << fracBits)) return sign | static_cast<std::uint32_t>(kept);
  int exponentField = quantum + fracBits + bias;
  if (exponentField >= (1 << expBits) - 1) return sign | infinity;
  auto fractionField = static_cast<std::uint32_t>(kept - (std::uint64_t{1} << fracBits));
  return sign | (static_cast<std::uint32_t>(exponentField) << fracBits) | fractionField;
}

}  // namespace

std::uint16_t toBinary16(double value) {
  if (std::isnan(value)) return 0x7E00;
  return static_cast<std::uint16_t>(narrow(value, 5, 10));
}

std::uint32_t toBinary32(double value) {
  if (std::isnan(value)) return 0x7FC00000;
  return narrow(value, 8, 23);
}

}  // namespace tolvex
