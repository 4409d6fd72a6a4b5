// The notation's leaf value kinds: literals and names that hold no other value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "tolvex/big_int.h"
#include "tolvex/bit_cast.h"
#include "tolvex/byte_text.h"

namespace tolvex {

// Values are immutable once built: fields are set by the constructor and read through
// accessors. Equality is structural and exact (floats compare by their bits).

class TolvexNull {
 public:
  friend bool operator==(const TolvexNull&, const TolvexNull&) = default;
};

class TolvexBool {
 public:
  explicit TolvexBool(bool value) : value_(value) {}
  bool value() const { return value_; }
  friend bool operator==(const TolvexBool&, const TolvexBool&) = default;

 private:
  bool value_;
};

// Integers that fit 64 bits, nearly all of them, are held without the big-number machinery.
class TolvexInt {
 public:
  explicit TolvexInt(const BigInt& value);
  explicit TolvexInt(std::int64_t value) : small_(value) {}
  BigInt value() const { return big_ ? *big_ : BigInt(small_); }
  friend bool operator==(const TolvexInt& a, const TolvexInt& b);

 private:
  std::int64_t small_ = 0;
  std::shared_ptr<const BigInt> big_;  // only past 64 bits; never changes, so copies share it
};

// Worth mantissa × 10^exponent, with the digits as written: 1.50 is (-2, 150), not (-1, 15).
class TolvexDecimal {
 public:
  TolvexDecimal(const BigInt& exponent, const BigInt& mantissa);
  TolvexDecimal(std::int64_t exponent, std::int64_t mantissa)
      : smallExponent_(exponent), smallMantissa_(mantissa) {}
  BigInt exponent() const { return big_ ? big_->exponent : BigInt(smallExponent_); }
  BigInt mantissa() const { return big_ ? big_->mantissa : BigInt(smallMantissa_); }
  friend bool operator==(const TolvexDecimal& a, const TolvexDecimal& b);

 private:
  struct Parts {
    BigInt exponent;
    BigInt mantissa;
  };
  std::int64_t smallExponent_ = 0;
  std::int64_t smallMantissa_ = 0;
  std::shared_ptr<const Parts> big_;  // only when either part needs more than 64 bits
};

class TolvexFloat {
 public:
  explicit TolvexFloat(double value) : value_(value) {}
  double value() const { return value_; }
  friend bool operator==(const TolvexFloat& a, const TolvexFloat& b) {
    return bitCast<std::uint64_t>(a.value_) == bitCast<std::uint64_t>(b.value_);
  }

 private:
  double value_;
};

class TolvexBytes {
 public:
  explicit TolvexBytes(Bytes data) : data_(std::move(data)) {}
  const Bytes& data() const { return data_; }
  friend bool operator==(const TolvexBytes&, const TolvexBytes&) = default;

 private:
  Bytes data_;
};

class TolvexText {
 public:
  explicit TolvexText(std::string value) : value_(std::move(value)) {}
  const std::string& value() const& { return value_; }
  std::string value() && { return std::move(value_); }
  friend bool operator==(const TolvexText&, const TolvexText&) = default;

 private:
  std::string value_;
};

class TolvexSymbol {
 public:
  explicit TolvexSymbol(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  friend bool operator==(const TolvexSymbol&, const TolvexSymbol&) = default;

 private:
  std::string name_;
};

class TolvexIdentifier {
 public:
  explicit TolvexIdentifier(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  friend bool operator==(const TolvexIdentifier&, const TolvexIdentifier&) = default;

 private:
  std::string name_;
};

class TolvexReference {
 public:
  explicit TolvexReference(std::string target) : target_(std::move(target)) {}
  const std::string& target() const { return target_; }
  friend bool operator==(const TolvexReference&, const TolvexReference&) = default;

 private:
  std::string target_;
};

class TolvexHash {
 public:
  TolvexHash(std::string algorithm, Bytes digest)
      : parts_(std::make_shared<const Parts>(Parts{std::move(algorithm), std::move(digest)})) {}
  const std::string& algorithm() const { return parts_->algorithm; }
  const Bytes& digest() const { return parts_->digest; }
  friend bool operator==(const TolvexHash& a, const TolvexHash& b) {
    return a.algorithm() == b.algorithm() && a.digest() == b.digest();
  }

 private:
  struct Parts {
    std::string algorithm;
    Bytes digest;
  };
  // Kept apart so every other value stays small; never changes, so copies share it.
  std::shared_ptr<const Parts> parts_;
};

// A date, date and time, or time of day, exactly as written; no calendar check is made.
class TolvexTimestamp {
 public:
  explicit TolvexTimestamp(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  friend bool operator==(const TolvexTimestamp&, const TolvexTimestamp&) = default;

 private:
  std::string text_;
};

}  // namespace tolvex
