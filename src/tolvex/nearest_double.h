// Correctly rounded conversions of exact decimal and integer values to IEEE binary64.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tolvex/big_int.h"

namespace tolvex {

// The double nearest to (digits) × 10^exponent, ties to even; digits are ASCII digits, leading
// zeros allowed. A zero keeps its sign. Results are the same on every platform: no libc parsing
// is involved.
double nearestDouble(bool negative, std::string_view digits, std::int64_t exponent);

// The double nearest to the text of a number: an optional hyphen, digits, optionally a full stop
// and digits, optionally e or E, a sign and digits. Nothing when the text is not such a number.
std::optional<double> nearestDoubleOfText(std::string_view text);

// The double nearest to mantissa × 10^exponent (a decimal value). Zero is positive.
double decimalToDouble(const BigInt& mantissa, const BigInt& exponent);

// The double nearest to an integer; beyond the double range it is infinite.
double integerToDouble(const BigInt& value);

}  // namespace tolvex
