// Tests for typed arrays: element packing, masks, shapes and their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "helpers.h"
#include "tolvex/bit_cast.h"

namespace tolvex {
namespace {

using testing::parseError;
using testing::valueOf;

// Parses typed arrays from text and checks the bytes they pack to, the mask of missing elements,
// the shape and the error messages; the last test calls the packing and building functions
// directly. arrayOf returns a copy because the parsed value it reads from ends with the call, and
// it dereferences the result unchecked, so its text must really be a typed array. Packing to
// 32-bit floats is also compared with the hardware's own conversion on random values.
TolvexTypedArray arrayOf(const std::string& text) {
  TolvexValue v = valueOf("a " + text);
  return *v.as<TolvexTypedArray>();
}

// The most significant byte comes first whatever the host's order: 258 is 1 * 256 + 2, so ^u16
// gives 01 02. Signed values are two's complement, which makes -1 four FF bytes in ^i32.
TEST(TolvexTypedArray, PacksElementsBigEndian) {
  struct Case {
    std::string text;
    Bytes payload;
  };
  // Integer rows sit at the ends of their ranges. The float rows show that a value too large for
  // the type becomes infinity and one too small becomes zero, without an error, whereas integers
  // out of range are refused further down. NaN has one fixed pattern per width.
  const std::vector<Case> cases = {
      {"^u8 [ 0, 2, 2, 5 ]", {0x00, 0x02, 0x02, 0x05}},
      {"^i32 [ -1 ]", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"^u16 [ 258 ]", {0x01, 0x02}},
      {"^i8 [ -128, 127 ]", {0x80, 0x7F}},
      {"^u64 [ 18446744073709551615 ]", Bytes(8, 0xFF)},
      {"^i64 [ -9223372036854775808 ]", {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"^u8 [ 007, -0 ]", {0x07, 0x00}},
      {"^f16 [ 1 ]", {0x3C, 0x00}},
      {"^f16 [ 65520 ]", {0x7C, 0x00}},  // halfway above the largest half rounds to infinity
      {"^f16 [ 65519 ]", {0x7B, 0xFF}},
      {"^f16 [ 5.9604644775390625e-8 ]", {0x00, 0x01}},   // the smallest subnormal
      {"^f16 [ 2.98023223876953125e-8 ]", {0x00, 0x00}},  // half of it: ties to even, zero
      {"^f16 [ 2.980232238769532e-8 ]", {0x00, 0x01}},    // the next double up
      {"^f16 [ -0.0, nan, -inf ]", {0x80, 0x00, 0x7E, 0x00, 0xFC, 0x00}},
      {"^f16 [ 0.333333 ]", {0x35, 0x55}},
      {"^f32 [ nan ]", {0x7F, 0xC0, 0x00, 0x00}},
      {"^f32 [ 1.5, inf ]", {0x3F, 0xC0, 0x00, 0x00, 0x7F, 0x80, 0x00, 0x00}},
      {"^f32 [ 1e39 ]", {0x7F, 0x80, 0x00, 0x00}},
      {"^f32 [ 1e-46 ]", {0x00, 0x00, 0x00, 0x00}},
      {"^f64 [ -0.0 ]", {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"^f64 [ 0.1 ]", {0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
      {"^f64 [ nan ]", {0x7F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {"^u8 [ ]", {}},
      {"^u8 []", {}},
      {"^u8 [\n1\n\n2,\n]", {0x01, 0x02}},
  };
  for (const Case& c : cases) {
    TolvexTypedArray a = arrayOf(c.text);
    EXPECT_EQ(a.payload(), c.payload) << c.text;
    // Without a null among the elements there is no mask at all, not one with every bit set.
    EXPECT_FALSE(a.mask().has_value()) << c.text;
  }
}

TEST(TolvexTypedArray, NarrowsToBinary32AsTheHardwareDoes) {
  // Every in-range double converts to float by IEEE rules in both builds' hardware; the packed
  // bits must agree with it, subnormals and ties included.
  std::mt19937_64 random(20260904);
  // Bits are compared instead of values, so that zeros of different sign count as different.
  auto check = [](double d) {
    EXPECT_EQ(toBinary32(d), bitCast<std::uint32_t>(static_cast<float>(d))) << d;
  };
  for (int i = 0; i < 100000; ++i) {
    // Any magnitude the float range reaches, down through the subnormals.
    int exponent = static_cast<int>(random() % 290) - 160;
    // The shift leaves 53 random bits, which a double holds exactly, and ldexp scales them to a
    // value below 2^exponent. The only rounding is then the narrowing under test.
    double d = std::ldexp(static_cast<double>(random() >> 11), exponent - 53);
    check(random() & 1 ? -d : d);
    // The exact midpoint between two neighbouring floats: a tie.
    auto f = static_cast<std::uint32_t>(random() % 0x7F7FFFFFu);
    // The remainder is at most 0x7F7FFFFE, so f + 1 is at most 0x7F7FFFFF, the largest finite
    // float. Neighbouring bit patterns are neighbouring floats, and their midpoint needs just one
    // more bit than a float has, so the double sum and half are exact.
    double low = bitCast<float>(f);
    double high = bitCast<float>(f + 1);
    check((low + high) / 2);
  }
  // The edges of the format: the smallest and largest subnormal, the smallest normal and the
  // largest finite value.
  for (std::uint32_t f : {0x00000001u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu}) {
    double exact = static_cast<double>(bitCast<float>(f));
    EXPECT_EQ(toBinary32(exact), f);
    // The double one step nearer zero, a value just beside a float, which must round as the
    // hardware rounds it.
    double ulp = std::nextafter(exact, 0.0);
    EXPECT_EQ(toBinary32(ulp), bitCast<std::uint32_t>(static_cast<float>(ulp)));
  }
}

TEST(TolvexTypedArray, MarksMissingElements) {
  TolvexTypedArray a = arrayOf("^u8 [ 1, null, 3 ]");
  EXPECT_EQ(a.payload(), (Bytes{0x01, 0x00, 0x03}));
  // A set bit means the element is present, with element 0 in the lowest bit: elements 0 and 2
  // give 1 + 4 = 5. The missing one still takes its place in the payload, as zero, so offsets stay
  // regular.
  EXPECT_EQ(a.mask(), Bytes{0x05});
  EXPECT_FALSE(a.isMissing(0));
  EXPECT_TRUE(a.isMissing(1));
  EXPECT_FALSE(a.isMissing(2));
  // An index past the end answers false instead of failing.
  EXPECT_FALSE(a.isMissing(3));

  TolvexTypedArray wide = arrayOf("^i16 [ 0, 1, 2, 3, 4, 5, 6, 7, null ]");
  // Nine elements need a second mask byte. Its lowest bit is clear for the null, and the seven
  // unused bits are zero as well.
  EXPECT_EQ(wide.mask(), (Bytes{0xFF, 0x00}));
  EXPECT_EQ(wide.count(), 9u);
  EXPECT_TRUE(wide.isMissing(8));
}

TEST(TolvexTypedArray, ReadsShapesAndWritesHeaders) {
  TolvexTypedArray a = arrayOf("^i16:2x3 [ 1, 2, 3, 4, 5, 6 ]");
  EXPECT_EQ(a.dims(), (std::vector<BigInt>{2, 3}));
  EXPECT_EQ(a.count(), 6u);
  EXPECT_EQ(a.header(), "^i16:2x3");
  EXPECT_EQ(arrayOf("^f64 [ 1 ]").header(), "^f64");
  // An extent of 0 is allowed: 0 * 5 = 0 matches the empty list.
  EXPECT_EQ(arrayOf("^u8:0x5 [ ]").dims(), (std::vector<BigInt>{0, 5}));
  EXPECT_EQ(a.kind().name, "i16");
  EXPECT_EQ(a.kind().tag, 73u);
}

struct TypedArrayErrorCase {
  std::string src;
  std::string message;
};

// A fault in an element is reported at that element, while one in the type, the shape or the
// brackets is reported at the ^ that opens the array.
TEST(TolvexTypedArray, RefusesWhatItCannotHold) {
  // The extents are multiplied without overflow, as the last row shows with a product beyond 64
  // bits. A leading zero or an empty extent is refused, and a shape with a single extent is
  // refused even where it matches the length.
  const std::vector<TypedArrayErrorCase> cases = {
      {"a ^u8 [ 256 ]", "line 1, col 9: 256 does not fit ^u8"},
      {"a ^i8 [ -129 ]", "line 1, col 9: -129 does not fit ^i8"},
      {"a ^i8 [ 128 ]", "line 1, col 9: 128 does not fit ^i8"},
      {"a ^u8 [ -1 ]", "line 1, col 9: -1 does not fit ^u8"},
      {"a ^u64 [ 18446744073709551616 ]", "line 1, col 10: 18446744073709551616 does not fit ^u64"},
      {"a ^u8 [ 1.0 ]", "line 1, col 9: 1.0 is not an integer, and ^u8 holds integers"},
      {"a ^i32 [ 1e2 ]", "line 1, col 10: 1e2 is not an integer, and ^i32 holds integers"},
      {"a ^f32 [ 1.5f ]",
       "line 1, col 10: 1.5f carries an f marker inside ^f32, whose type is the marker; write 1.5"},
      {"a ^u8 [ nan ]", "line 1, col 9: nan is not an element of ^u8"},
      {"a ^i16 [ -inf ]", "line 1, col 10: -inf is not an element of ^i16"},
      {"a ^f64 [ 1e ]", "line 1, col 10: 1e is not a number"},
      {"a ^u8 [ \"1\" ]", "line 1, col 9: expected a number or null inside ^u8, got STRING \"1\""},
      {"a ^u8 [ [ ] ]", "line 1, col 9: expected a number or null inside ^u8, got LBRACKET \"[\""},
      {"a ^u8 [ 1 2 ]", "line 1, col 11: separator required between items"},
      {"a ^u8 [ 1", "line 1, col 10: separator required between items"},
      {"a ^u8 [ 1,", "line 1, col 3: unclosed ["},
      {"a ^u8\n[ 1 ]", "line 1, col 3: ^u8 must be followed by [ elements ]"},
      {"a ^u8 1", "line 1, col 3: ^u8 must be followed by [ elements ]"},
      {"a ^x8 [ 1 ]",
       "line 1, col 3: ^x8 is not an element type; one of u8 u16 u32 u64 i8 i16 i32 i64 f16 f32 "
       "f64"},
      {"a ^ [ 1 ]",
       "line 1, col 3: ^ is not an element type; one of u8 u16 u32 u64 i8 i16 i32 i64 f16 f32 "
       "f64"},
      {"a ^i16:6 [ 1 ]",
       "line 1, col 3: a shape has at least two dimensions; a one-dimensional array's shape is "
       "its length, so leave it out"},
      {"a ^i16: [ 1 ]",
       "line 1, col 3: a shape has at least two dimensions; a one-dimensional array's shape is "
       "its length, so leave it out"},
      {"a ^i16:02x3 [ 1 ]",
       "line 1, col 3: \"02\" is not an extent; a shape is extents joined by x, as 2x3"},
      {"a ^i16:2x [ 1 ]",
       "line 1, col 3: \"\" is not an extent; a shape is extents joined by x, as 2x3"},
      {"a ^i16:2x3 [ 1, 2 ]", "line 1, col 3: shape 2x3 holds 6 elements but 2 were written"},
      {"a ^i16:99999999999999999999x2 [ ]",
       "line 1, col 3: shape 99999999999999999999x2 holds 199999999999999999998 elements but 0 "
       "were written"},
  };
  for (const TypedArrayErrorCase& c : cases) EXPECT_EQ(parseError(c.src), c.message) << c.src;
}

TEST(TolvexTypedArray, PackElementAndBuildStandAlone) {
  Bytes out;
  // Each call appends to out, so the two bytes of the first element stay in front of the four of
  // the second.
  packElement("-2", *findElementType("i16"), 1, 1, out);
  packElement("1.0", *findElementType("f32"), 1, 1, out);
  EXPECT_EQ(out, (Bytes{0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00}));
  // The text is what follows the ^ sign: the element type, then an optional colon and shape.
  ArrayLayout layout = parsePayload("u8:2x2", 1, 1);
  EXPECT_EQ(layout.kind, findElementType("u8"));
  // The {1} lists the indexes of missing elements. Elements 0, 2 and 3 are present, so the mask is
  // 1 + 4 + 8 = 0x0D.
  TolvexTypedArray a = buildTypedArray(*layout.kind, layout.dims, {1, 0, 3, 4}, {1}, 1, 1);
  EXPECT_EQ(a.mask(), Bytes{0x0D});
  EXPECT_EQ(a.header(), "^u8:2x2");
  // One byte cannot hold a whole ^u16 element.
  EXPECT_THROW(TolvexTypedArray(*findElementType("u16"), std::nullopt, std::nullopt, {1}),
               std::invalid_argument);
  // The mask marks the only element as present. A mask with nothing missing is refused, so an
  // array without gaps has just one representation.
  EXPECT_THROW(TolvexTypedArray(*findElementType("u8"), std::nullopt, Bytes{0x01}, {1}),
               std::invalid_argument);
}

}  // namespace
}  // namespace tolvex
