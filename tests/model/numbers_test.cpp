/*
 * Pins down how numbers are rounded to a grid of 0.0001 and written as text. q returns the rounded
 * double, fmt writes a number directly, and qs writes the text of the q result, so fmt and qs can
 * differ on the same input. scaled and unscaled convert between a grid value and its whole count
 * of steps.
 */
#include "model/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace nestrel {
namespace {

// Compares bits because == treats 0.0 and -0.0 as equal, and the sign of zero matters in these
// tests.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Row {
  double input;
  double quantised;
  const char* text;
};

TEST(Numbers, WorkedTable) {
  // In the 0.00035 row q gives 0.0004 but fmt gives "0.0003". 0.03125 is exact in binary, so it is
  // a true tie and goes away from zero, to 0.0313.
  const Row rows[] = {
      {1.23456, 1.2346, "1.2346"},
      {0.00005, 0.0001, "0.0001"},
      {-0.00005, -0.0001, "-0.0001"},
      {-0.00004, 0.0, "0"},
      {-0.00001, 0.0, "0"},
      {0.1 + 0.2, 0.3, "0.3"},
      {2.5, 2.5, "2.5"},
      {1.99999, 2, "2"},
      {12.34565, 12.3456, "12.3456"},
      {0.00035, 0.0004, "0.0003"},
      {0.03125, 0.0313, "0.0313"},
      {-0.03125, -0.0313, "-0.0313"},
      {1, 1, "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(sameBits(q(row.input), row.quantised)) << q(row.input);
    EXPECT_EQ(fmt(row.input), row.text);
  }
}

TEST(Numbers, NeverNegativeZeroAndSymmetric) {
  EXPECT_TRUE(sameBits(q(-0.0), 0.0));
  EXPECT_TRUE(sameBits(q(-0.00004), 0.0));
  EXPECT_EQ(fmt(-0.0), "0");
  EXPECT_EQ(fmt(-0.00001), "0");
  // Each input rounds to something other than zero; otherwise -q(x) would be -0.0, which q does
  // not return, and the bits would differ.
  for (const double x : {0.00005, 0.00015, 1.00005, 12.34565, 0.03125, 7.77777, 1e10 + 0.5}) {
    EXPECT_TRUE(sameBits(q(-x), -q(x))) << x;
    EXPECT_EQ(q(q(x)), q(x)) << x;
  }
}

TEST(Numbers, CanonicalForms) {
  EXPECT_EQ(fmt(QUANTUM), "0.0001");
  EXPECT_EQ(fmt(0.1), "0.1");
  EXPECT_EQ(fmt(960), "960");
  EXPECT_EQ(fmt(-12), "-12");
  EXPECT_EQ(fmt(1e21), "1e+21");
  EXPECT_EQ(fmt(-1.5e22), "-1.5e+22");
  EXPECT_EQ(fmt(1e20), "100000000000000000000");
  EXPECT_EQ(fmt(9007199254740992.0), "9007199254740992");
  // The exact value is 1152921504606846976; fmt writes the shortest digits that identify the
  // double and pads with zeros.
  EXPECT_EQ(fmt(std::ldexp(1.0, 60)), "1152921504606847000");
  EXPECT_EQ(fmt(123456789.00005), "123456789");  // the double lies just below the tie
  EXPECT_EQ(fmt(1024.00005), "1024.0001");       // and this one just above it
  EXPECT_EQ(fmt(std::numeric_limits<double>::denorm_min()), "0");
  EXPECT_EQ(qs(3.00001), "3");
  EXPECT_EQ(qs(0.00035), "0.0004");
}

TEST(Numbers, RefusesWhatIsNotFinite) {
  const std::pair<double, const char*> cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "not a finite number: NaN"},
      {std::numeric_limits<double>::infinity(), "not a finite number: Infinity"},
      {-std::numeric_limits<double>::infinity(), "not a finite number: -Infinity"},
  };
  for (const auto& [value, message] : cases) {
    // The unary plus turns each lambda into a plain function pointer, giving both list elements
    // one type.
    for (auto* f : {+[](double v) { (void)q(v); }, +[](double v) { (void)fmt(v); }}) {
      try {
        f(value);
        ADD_FAILURE() << "no error for " << message;
      } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), message);
      }
    }
  }
}

// A finite number stays finite on the grid, however large: the largest double times the grid's
// scale would overflow.
TEST(Numbers, TheLargestFiniteNumbersAreOnTheGridAlready) {
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(q(largest), largest);
  EXPECT_EQ(q(-1e305), -1e305);
  // This is 2^52, from where doubles have no fractional part, so rounding has nothing to change.
  EXPECT_EQ(q(4503599627370496.0), 4503599627370496.0);
}

TEST(Numbers, ScaledCountsRoundTrip) {
  EXPECT_EQ(scaled(1.2345), 12345);
  EXPECT_EQ(scaled(-0.0001), -1);
  EXPECT_TRUE(sameBits(scaled(-0.0), 0.0));
  EXPECT_EQ(unscaled(12345), 1.2345);
  EXPECT_TRUE(sameBits(unscaled(-0.0), 0.0));
  // Any quantised value comes back bit for bit from its count, far beyond screen sizes.
  double v = 0.0001;
  // Requantising keeps each v on the grid. The added 0.0003 gets the sequence moving, since 0.0001
  // * 1.0137 alone would round back to 0.0001.
  for (int i = 0; i < 2000; ++i, v = q(v * 1.0137 + 0.0003)) {
    EXPECT_TRUE(sameBits(unscaled(scaled(v)), v)) << v;
    EXPECT_TRUE(sameBits(unscaled(scaled(-v)), -v)) << v;
  }
  for (double k : {1.0, 7.0, 99999.0, 123456789.0, 999999999999999.0}) {
    EXPECT_EQ(scaled(unscaled(k)), k);
  }
}

}  // namespace
}  // namespace nestrel
