// Typed arrays from text: the type and shape of an ARRAY token, element packing, assembly.
#include <limits>
#include <utility>

#include "tolvex/binary_float.h"
#include "tolvex/bit_cast.h"
#include "tolvex/error.h"
#include "tolvex/lexer.h"
#include "tolvex/nearest_double.h"
#include "tolvex/typed_array.h"

namespace tolvex {

namespace {

// Turns the text of a typed array into its packed form. parsePayload() reads the element type and
// shape, packElement() appends the bytes of one element, and buildTypedArray() checks the shape
// against the bytes gathered and adds the null mask. The element type found first fixes the width
// and range used in the later steps. Bad text is reported as a NotationError at the position the
// caller passes in.
std::string joinExtents(const std::vector<BigInt>& dims) {
  std::string text;
  for (std::size_t i = 0; i < dims.size(); ++i) text += (i == 0 ? "" : "x") + dims[i].str();
  return text;
}

// Accepts digits only and no leading zero, so each extent has one spelling: "0" and "12" pass,
// while "", "02" and "-2" fail.
bool isExtent(std::string_view part) {
  if (part.empty() || (part[0] == '0' && part.size() > 1)) return false;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void appendBigEndian(Bytes& out, std::uint64_t bits, std::size_t width) {
  // Counts down from the top byte: 0x1234 at width 2 gives 0x12, then 0x34. Bits above the width
  // are dropped, which is what shortens a sign-extended negative number.
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void packFloat(std::string_view text, const ElementType& kind, std::size_t line, std::size_t col,
               Bytes& out) {
  double value;
  // The three special words are matched exactly and before the number reader, so "+inf" or "NaN"
  // is not taken as one of them here.
  if (text == "nan") {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (text == "inf" || text == "-inf") {
    value = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
  } else if (std::optional<double> read = nearestDoubleOfText(text)) {
    value = *read;
  } else {
    throw NotationError(line, col, std::string(text) + " is not a number");
  }
  // The width alone picks the format, which works because the float entries in KINDS are 2, 4 and
  // 8 bytes wide.
  switch (kind.width) {
    case 2:
      appendBigEndian(out, toBinary16(value), 2);
      break;
    case 4:
      appendBigEndian(out, toBinary32(value), 4);
      break;
    default:
      appendBigEndian(out, bitCast<std::uint64_t>(value), 8);
      break;
  }
}

void packInteger(std::string_view text, const ElementType& kind, std::size_t line, std::size_t col,
                 Bytes& out) {
  std::string name(kind.name);
  // Checked before the digits so that 1.5 or 1e3 gets a message about the type holding integers
  // instead of "is not a number".
  if (text.find_first_of(".eE") != std::string_view::npos) {
    throw NotationError(line, col,
                        std::string(text) + " is not an integer, and ^" + name + " holds integers");
  }
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty()) throw NotationError(line, col, std::string(text) + " is not a number");
  // The widest types need 64 bits of magnitude; anything larger fits none of them.
  std::uint64_t magnitude = 0;
  // Overflow is remembered, not thrown at once, so a stray character further on is still reported
  // as "is not a number".
  bool overflow = false;
  for (char c : digits) {
    if (c < '0' || c > '9') throw NotationError(line, col, std::string(text) + " is not a number");
    auto d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, because unsigned arithmetic would wrap silently: magnitude * 10 +
    // d fits exactly when magnitude is at most (max - d) / 10. After an overflow the wrapped
    // magnitude is meaningless, and the flag decides.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
    magnitude = magnitude * 10 + d;
  }
  unsigned bits = static_cast<unsigned>(8 * kind.width);
  // Shifting a 64-bit value by 64 is undefined, so the widest types take the maximum directly.
  std::uint64_t fullRange =
      bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1;
  // For i8, fullRange is 255, positiveMax 127 and negativeMax 128, so -128 fits and 128 does not.
  // For unsigned types negativeMax is 0, which admits -0 and refuses -1.
  std::uint64_t positiveMax = kind.isSigned ? fullRange >> 1 : fullRange;
  std::uint64_t negativeMax = kind.isSigned ? positiveMax + 1 : 0;
  if (overflow || magnitude > (negative ? negativeMax : positiveMax)) {
    throw NotationError(line, col, std::string(text) + " does not fit ^" + name);
  }
  // Two's complement on unsigned arithmetic, which has no overflow trap at the lowest value: -5
  // becomes 0xFFFFFFFFFFFFFFFB, and an i16 keeps the bytes FF FB.
  std::uint64_t twos = negative ? ~magnitude + 1 : magnitude;
  appendBigEndian(out, twos, kind.width);
}

}  // namespace

ArrayLayout parsePayload(std::string_view text, std::size_t line, std::size_t col) {
  std::size_t colon = text.find(':');
  // Without a colon, find gives npos and substr takes the whole text as the name.
  std::string_view name = text.substr(0, colon);
  const ElementType* kind = findElementType(name);
  if (!kind) {
    throw NotationError(line, col,
                        "^" + std::string(name) +
                            " is not an element type; one of u8 u16 u32 u64 i8 i16 i32 i64 f16 "
                            "f32 f64");
  }
  if (colon == std::string_view::npos) return {kind, std::nullopt};
  std::string_view shape = text.substr(colon + 1);
  // A guard like the one on number literals: the product of the extents grows with the
  // shape's length, and multiplying it out is quadratic.
  if (shape.size() > MAX_NUMBER_DIGITS) {
    throw NotationError(line, col,
                        "shape longer than " + std::to_string(MAX_NUMBER_DIGITS) + " characters");
  }
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    std::size_t x = shape.find('x', from);
    // The last part runs to the end of the text. "2x3" gives "2" and "3"; "2x" gives "2" and an
    // empty part, which isExtent() then refuses.
    parts.push_back(shape.substr(from, x == std::string_view::npos ? x : x - from));
    if (x == std::string_view::npos) break;
    from = x + 1;
  }
  if (parts.size() < 2) {
    throw NotationError(line, col,
                        "a shape has at least two dimensions; a one-dimensional array's shape is "
                        "its length, so leave it out");
  }
  std::vector<BigInt> dims;
  dims.reserve(parts.size());
  for (std::string_view part : parts) {
    if (!isExtent(part)) {
      throw NotationError(
          line, col,
          "\"" + std::string(part) + "\" is not an extent; a shape is extents joined by x, as 2x3");
    }
    dims.push_back(bigIntFromDigits(part));
  }
  return {kind, std::move(dims)};
}

void packElement(std::string_view text, const ElementType& kind, std::size_t line, std::size_t col,
                 Bytes& out) {
  if (kind.isFloat) {
    packFloat(text, kind, line, col, out);
  } else {
    packInteger(text, kind, line, col, out);
  }
}

TolvexTypedArray buildTypedArray(const ElementType& kind, std::optional<std::vector<BigInt>> dims,
                                 Bytes payload, const std::vector<std::size_t>& missing,
                                 std::size_t line, std::size_t col) {
  // Taken before payload is moved away below. Elements written as null count too, since they
  // occupy zero bytes in payload.
  std::size_t count = payload.size() / kind.width;
  if (dims) {
    BigInt product = 1;
    for (const BigInt& extent : *dims) product *= extent;
    // The TolvexTypedArray constructor makes the same comparison but throws std::invalid_argument;
    // testing here gives the writer a position and both counts.
    if (product != count) {
      throw NotationError(line, col,
                          "shape " + joinExtents(*dims) + " holds " + product.str() +
                              " elements but " + std::to_string(count) + " were written");
    }
  }
  std::optional<Bytes> mask;
  // With no nulls the mask stays absent, as the constructor refuses a mask that marks nothing
  // missing.
  if (!missing.empty()) {
    mask.emplace((count + 7) / 8, std::uint8_t{0xFF});
    // Starts with every element present and the spare high bits clear. Ten elements give FF 03;
    // index 9 missing then clears bit 1 of byte 1, leaving FF 01. Each index must be below count.
    if (count % 8 != 0) mask->back() = static_cast<std::uint8_t>((1u << (count % 8)) - 1);
    for (std::size_t i : missing) (*mask)[i / 8] &= static_cast<std::uint8_t>(~(1u << (i % 8)));
  }
  return TolvexTypedArray(kind, std::move(dims), std::move(mask), std::move(payload));
}

}  // namespace tolvex
