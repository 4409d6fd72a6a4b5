// Transform lists read into one matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/transforms.h"
#include "svg/import_error.h"
#include "svg/import_transform.h"

namespace nestrel::svgimport {
namespace {

// The rightmost function acts on the point first. With "translate(10) scale(2)" the point (1, 1)
// goes to (2, 2) and then (12, 2); in the other order it goes to (11, 1) and then (22, 2).
TEST(SvgImportTransform, FunctionsComposeInnermostLast) {
  struct Case {
    std::string text;
    Point from;
    Point to;
  };
  // Around the centre (10, 10), the point (20, 10) is offset by (10, 0), which a quarter turn
  // makes (0, 10), giving (10, 20). The matrix case works out as x = 1 + 3 + 5 = 9 and y = 2 + 4 +
  // 6 = 12.
  const std::vector<Case> cases{
      {"translate(10) scale(2)", {1, 1}, {12, 2}},
      {"scale(2) translate(10)", {1, 1}, {22, 2}},
      {"rotate(90 10 10)", {20, 10}, {10, 20}},
      {"rotate(90)", {20, 10}, {-10, 20}},
      {"rotate(90, 10)", {20, 10}, {-10, 20}},  // two arguments: no centre
      {"translate(5 6)", {0, 0}, {5, 6}},
      {"translate()", {1, 2}, {1, 2}},
      {"scale(3)", {1, 2}, {3, 6}},
      {"scale(3,-1)", {1, 2}, {3, -2}},
      {"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
      {"skewX(45)", {0, 2}, {2, 2}},
      {"skewY(45)", {2, 0}, {2, 2}},
      {"translate (1,1)garbage, translate(1 1)", {0, 0}, {2, 2}},
      {"", {3, 4}, {3, 4}},
  };
  for (const Case& c : cases) {
    const Point got = applyMatrix(parseTransform(c.text), c.from);
    // Sines, cosines and tangents leave rounding residue, so exact equality would fail.
    EXPECT_NEAR(got.x, c.to.x, 1e-12) << c.text;
    EXPECT_NEAR(got.y, c.to.y, 1e-12) << c.text;
  }
}

// Names are matched whole and by case, and one unknown function refuses the entire list, even
// after a valid translate(1). A matrix needs exactly six numbers, while translate() may have none.
TEST(SvgImportTransform, RefusesWhatItCannotRead) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases{
      {"matrix(1 0 0 1 5)", "a matrix() with the wrong number of arguments"},
      {"matrix(1 0 0 1 5 6 7)", "a matrix() with the wrong number of arguments"},
      {"Translate(5)", "a transform function this converter does not know: Translate()"},
      {"xtranslate(1)", "a transform function this converter does not know: xtranslate()"},
      {"translate(1) perspective(3)",
       "a transform function this converter does not know: perspective()"},
  };
  for (const Case& c : cases) {
    try {
      parseTransform(c.text);
      ADD_FAILURE() << c.text << " was read";
    } catch (const Unconvertible& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

// The axis test needs a tolerance to accept the half turn, yet one small enough to refuse
// skewX(1), whose shear is about 0.0175. A translation needs an identity linear part, so a mirror
// such as scale(-1 1) is refused too.
TEST(SvgImportTransform, AxisAlignedAndTranslationTests) {
  EXPECT_TRUE(isAxisAligned(parseTransform("scale(2) translate(4)")));
  EXPECT_FALSE(isAxisAligned(parseTransform("rotate(30)")));
  EXPECT_FALSE(isAxisAligned(parseTransform("skewX(1)")));
  EXPECT_TRUE(isAxisAligned(parseTransform("rotate(180)")));  // sin 180° is 1e-16
  EXPECT_TRUE(isTranslation(parseTransform("translate(3 4)")));
  EXPECT_FALSE(isTranslation(parseTransform("scale(2)")));
  EXPECT_FALSE(isTranslation(parseTransform("scale(-1 1)")));
}

}  // namespace
}  // namespace nestrel::svgimport
