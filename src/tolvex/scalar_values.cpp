// The integer kinds' compact forms: 64-bit parts inline, larger ones on the heap.
#include "tolvex/scalar_values.h"

#include <limits>

namespace tolvex {

namespace {

bool fits64(const BigInt& v) {
  return v >= std::numeric_limits<std::int64_t>::min() &&
         v <= std::numeric_limits<std::int64_t>::max();
}

}  // namespace

TolvexInt::TolvexInt(const BigInt& value) {
  if (fits64(value)) {
    small_ = value.convert_to<std::int64_t>();
  } else {
    big_ = std::make_shared<const BigInt>(value);
  }
}

bool operator==(const TolvexInt& a, const TolvexInt& b) {
  // Both forms are canonical: a value that fits 64 bits is never held big.
  if (a.big_ || b.big_) return a.big_ && b.big_ && *a.big_ == *b.big_;
  return a.small_ == b.small_;
}

TolvexDecimal::TolvexDecimal(const BigInt& exponent, const BigInt& mantissa) {
  if (fits64(exponent) && fits64(mantissa)) {
    smallExponent_ = exponent.convert_to<std::int64_t>();
    smallMantissa_ = mantissa.convert_to<std::int64_t>();
  } else {
    big_ = std::make_shared<const Parts>(Parts{exponent, mantissa});
  }
}

bool operator==(const TolvexDecimal& a, const TolvexDecimal& b) {
  if (a.big_ || b.big_) {
    return a.big_ && b.big_ && a.big_->exponent == b.big_->exponent &&
           a.big_->mantissa == b.big_->mantissa;
  }
  return a.smallExponent_ == b.smallExponent_ && a.smallMantissa_ == b.smallMantissa_;
}

}  // namespace tolvex
