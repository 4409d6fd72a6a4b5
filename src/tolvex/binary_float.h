// Rounding binary64 values to the IEEE 754 binary16 and binary32 interchange formats.
#pragma once

#include <cstdint>

namespace tolvex {

// Round to nearest, ties to even, with subnormals, overflow to infinity and the sign of zero
// kept. NaN becomes the quiet pattern 7E00 (binary16) or 7FC00000 (binary32).
std::uint16_t toBinary16(double value);
std::uint32_t toBinary32(double value);

}  // namespace tolvex
