// Typed arrays: homogeneous arrays of fixed-width numbers held as packed big-endian bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvex/big_int.h"
#include "tolvex/byte_text.h"

namespace tolvex {

struct ElementType {
  std::string_view name;
  std::size_t width;  // bytes
  bool isFloat;
  bool isSigned;
  std::uint64_t tag;  // RFC 8746 tag of the big-endian typed array
};

inline constexpr std::array<ElementType, 11> KINDS{{
    {"u8", 1, false, false, 64},
    {"u16", 2, false, false, 65},
    {"u32", 4, false, false, 66},
    {"u64", 8, false, false, 67},
    {"i8", 1, false, true, 72},
    {"i16", 2, false, true, 73},
    {"i32", 4, false, true, 74},
    {"i64", 8, false, true, 75},
    {"f16", 2, true, true, 80},
    {"f32", 4, true, true, 81},
    {"f64", 8, true, true, 82},
}};

// The element type of that name, or nullptr.
const ElementType* findElementType(std::string_view name);

class TolvexTypedArray {
 public:
  // kind must be one of KINDS. dims, when given, has at least two extents whose product is the
  // element count; mask, when given, has a bit per element (least significant bit first, 1 for
  // present) and marks at least one element missing. Throws std::invalid_argument otherwise.
  TolvexTypedArray(const ElementType& kind, std::optional<std::vector<BigInt>> dims,
                   std::optional<Bytes> mask, Bytes payload);

  const ElementType& kind() const { return *data_->kind; }
  const std::optional<std::vector<BigInt>>& dims() const { return data_->dims; }
  const std::optional<Bytes>& mask() const { return data_->mask; }
  // count × width bytes, each element big-endian, integers in two's complement.
  const Bytes& payload() const { return data_->payload; }
  std::size_t count() const { return data_->payload.size() / data_->kind->width; }

  // Whether element i was written as null (false for an index past the end).
  bool isMissing(std::size_t i) const;
  // ^f64, ^i16:2x3
  std::string header() const;

  friend bool operator==(const TolvexTypedArray& a, const TolvexTypedArray& b);

 private:
  struct Data {
    const ElementType* kind;
    std::optional<std::vector<BigInt>> dims;
    std::optional<Bytes> mask;
    Bytes payload;
  };
  // Never changes once built, so copies share it.
  std::shared_ptr<const Data> data_;
};

// The type and shape an ARRAY token names.
struct ArrayLayout {
  const ElementType* kind;
  std::optional<std::vector<BigInt>> dims;
};

// Reads "i16" or "i16:2x3"; errors are located at line and col (the ARRAY token).
ArrayLayout parsePayload(std::string_view text, std::size_t line, std::size_t col);

// Appends one element's bytes: text is an integer or decimal as written, or nan, inf, -inf for
// a float type. Errors are located at line and col (the element).
void packElement(std::string_view text, const ElementType& kind, std::size_t line, std::size_t col,
                 Bytes& out);

// The array of packed elements; missing lists the indices written as null, in increasing order
// (their bytes in payload are zero). Checks the shape against the count, at line and col.
TolvexTypedArray buildTypedArray(const ElementType& kind, std::optional<std::vector<BigInt>> dims,
                                 Bytes payload, const std::vector<std::size_t>& missing,
                                 std::size_t line, std::size_t col);

}  // namespace tolvex
