// Tests for correctly rounded decimal reading: the same bits in every build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "helpers.h"
#include "tolvex/bit_cast.h"

namespace tolvex {
namespace {

std::uint64_t bitsOf(double d) {
  return bitCast<std::uint64_t>(d);
}

// 2^1024 - 2^970.
const std::string kHalfwayToOverflow =
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017"
    "977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273"
    "854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704"
    "342711559699508093042880177904174497792";

TEST(TolvexNearestDouble, RoundsHardCasesCorrectly) {
  struct Case {
    std::string text;
    std::uint64_t bits;
  };
  const std::vector<Case> cases = {
      {"0", 0x0000000000000000},
      {"-0.0", 0x8000000000000000},
      {"1", 0x3FF0000000000000},
      {"0.1", 0x3FB999999999999A},
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
      // Exactly halfway between the largest double and 2^1024: the tie goes to the even
      // neighbour, which is infinity; one less stays finite.
      {kHalfwayToOverflow, 0x7FF0000000000000},
      {kHalfwayToOverflow.substr(0, 308) + "1", 0x7FEFFFFFFFFFFFFF},
      {"1e400", 0x7FF0000000000000},
      {"-1e400", 0xFFF0000000000000},
      {"4.9406564584124654e-324", 0x0000000000000001},
      {"2.4703282292062327e-324", 0x0000000000000000},  // just below half the smallest
      {"2.4703282292062328e-324", 0x0000000000000001},  // just above it
      {"1e-400", 0x0000000000000000},
      {"2.2250738585072011e-308", 0x000FFFFFFFFFFFFF},
      {"2.2250738585072012e-308", 0x0010000000000000},
      // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: to even.
      {"9007199254740993", 0x4340000000000000},
      {"9007199254740995", 0x4340000000000002},
      // A tie broken only by a digit far past the 800th.
      {"9007199254740993." + std::string(900, '0') + "1", 0x4340000000000001},
      {"9007199254740993." + std::string(900, '0'), 0x4340000000000000},
      {"123456789012345678901234567890e-10", 0x43E56A95319D63E1},
      {"0." + std::string(400, '0') + "1e400", 0x3FB999999999999A},
  };
  for (const Case& c : cases) {
    std::optional<double> d = nearestDoubleOfText(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(bitsOf(*d), c.bits) << c.text;
  }
  for (const char* bad : {"", "-", "1.", ".5", "1e", "1e+", "1x", "--1", "1.5f"}) {
    EXPECT_FALSE(nearestDoubleOfText(bad).has_value()) << bad;
  }
}

TEST(TolvexNearestDouble, ConvertsExactValues) {
  EXPECT_EQ(decimalToDouble(15, -1), 1.5);
  EXPECT_EQ(decimalToDouble(-25, 2), -2500.0);
  EXPECT_EQ(bitsOf(decimalToDouble(0, -1)), 0u);
  EXPECT_EQ(decimalToDouble(1, BigInt("100000000000000000000000")),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(decimalToDouble(1, BigInt("-100000000000000000000000")), 0.0);
  EXPECT_EQ(integerToDouble(BigInt("9007199254740993")), 9007199254740992.0);
  EXPECT_EQ(integerToDouble(-(BigInt(1) << 2000)), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(integerToDouble((BigInt(1) << 1023) * 3 / 2), 0x1.8p1023);
}

#ifndef __EMSCRIPTEN__
// glibc's strtod is correctly rounded, so natively it is a second opinion on random texts.
TEST(TolvexNearestDouble, AgreesWithGlibcOnRandomTexts) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 50000; ++i) {
    std::string text = std::to_string(random() % 1000000000000000000ULL);
    if (random() & 1) text.insert(1 + random() % (text.size()), ".");
    if (text.back() == '.') text += "5";
    text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    EXPECT_EQ(bitsOf(*nearestDoubleOfText(text)), bitsOf(std::strtod(text.c_str(), nullptr)))
        << text;
  }
}
#endif

}  // namespace
}  // namespace tolvex
