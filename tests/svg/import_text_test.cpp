// Numbers and white space out of attribute text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "svg/import_text.h"

namespace nestrel::svgimport {
namespace {

// Text between numbers is skipped, whatever it is. A sign or a second decimal point starts a new
// number, so "1.5.5" gives 1.5 and 0.5. An exponent counts only when digits follow it: "4e" is 4
// and "7e+" is 7, while a lone "." or "-" gives nothing.
TEST(SvgImportNumbers, NumsFindsEveryNumberLeftToRight) {
  struct Case {
    std::string text;
    std::vector<double> want;
  };
  const std::vector<Case> cases{
      {"10,20", {10, 20}},
      {"1-2", {1, -2}},
      {"1.5.5", {1.5, 0.5}},
      {"2px", {2}},
      {"-.5e2 +3. 4e", {-50, 3, 4}},
      {"1e-3 2E+2 7e+", {0.001, 200, 7}},
      {"M10.25-3.75 . - e5", {10.25, -3.75, 5}},
      {"rotate(-90 .5 .5)", {-90, 0.5, 0.5}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(nums(c.text), c.want) << c.text;
  EXPECT_TRUE(nums(std::nullopt).empty());
}

// The comparison is exact, with no tolerance. 9007199254740993 is 2^53 + 1, halfway between two
// doubles, and has to round to the even one, 9007199254740992.
TEST(SvgImportNumbers, EachNumberIsTheNearestDouble) {
  // The fast path and the long path must both round exactly as a correct strtod does.
  const std::vector<std::string> texts{"0.1",
                                       "0.3",
                                       "123456.789",
                                       "9007199254740993",
                                       "1.7976931348623157e308",
                                       "2.2250738585072011e-308",
                                       "0.000000000000000000000000001",
                                       "12345678901234567890123",
                                       "3.14159265358979323846264338327950288"};
  for (const std::string& t : texts) {
    const std::vector<double> got = nums(t);
    // Stops the test before got[0] could be read from an empty list.
    ASSERT_EQ(got.size(), 1u) << t;
    EXPECT_EQ(got[0], std::strtod(t.c_str(), nullptr)) << t;
  }
  // Overflow gives infinity here, whereas num below answers 1e999 with its fallback.
  EXPECT_EQ(nums("1e400"), std::vector<double>{std::numeric_limits<double>::infinity()});
}

// Unlike nums, this reads a number only at the start, after any white space: "x12" gives the
// fallback, not 12. Units after the number are ignored, and a percentage keeps its plain value, so
// "50%" is 50.
TEST(SvgImportNumbers, NumReadsTheLeadingNumberOrFallsBack) {
  struct Case {
    std::optional<std::string> text;
    double fallback;
    double want;
  };
  const std::vector<Case> cases{
      {"12px", 0, 12},
      {"50%", 0, 50},
      {"1e", 0, 1},
      {"abc", 7, 7},
      {std::nullopt, 3, 3},
      {"  \t-4.5em", 0, -4.5},
      {"\u00a0\u30008", 0, 8},
      {"x12", 1, 1},
      {"1e999", 2, 2},
      {".", 5, 5},
      {"+.5", 0, 0.5},
      {"", 1, 1},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> text =
        c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
    EXPECT_EQ(num(text, c.fallback), c.want) << c.text.value_or("(absent)");
  }
}

// The non-ASCII spaces take two or three bytes in UTF-8 and have to be removed whole at both ends.
// White space inside the text stays.
TEST(SvgImportNumbers, TrimRemovesTheWhiteSpaceOfJavaScript) {
  EXPECT_EQ(trim(" \t\n\r\v\f\u00a0\u2003x y\u3000\ufeff\u2028"), "x y");
  EXPECT_EQ(trim("\u200b"), "\u200b");  // a zero-width space is not white space
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
}

}  // namespace
}  // namespace nestrel::svgimport
