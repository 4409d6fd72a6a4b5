/*
 * Checks how a drag, given as a start and an end point, becomes a rectangle, ellipse or line, with
 * options that force a square box or snap a line's direction. Results are rounded to four
 * decimals, and a drag that is too small yields no shape, while bad numbers throw. Rectangles and
 * ellipses share the same box rules, so the rectangle table also explains the ellipse results.
 */
#include "geometry/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "model/numbers.h"

namespace nestrel {
namespace {

struct Extent4 {
  double x, y, width, height;
};

struct RectCase {
  const char* name;
  Point from, to;
  bool square;
  // Empty when the drag should produce no rectangle.
  std::optional<Extent4> expected;
};

TEST(GeometryShapes, RectanglesFromDrags) {
  // A square takes the longer side of the drag: from (10, 10) to (4, 8) that is 6, laid out up and
  // left to (4, 4). With no horizontal movement there is no direction to follow, so it grows to
  // the right. The minimum side of 1 is tested after rounding.
  const RectCase cases[] = {
      {"up-left square grows from the start", {10, 10}, {4, 8}, true, Extent4{4, 4, 6, 6}},
      {"up-left plain", {10, 10}, {4, 8}, false, Extent4{4, 8, 6, 2}},
      {"vertical square grows rightwards", {10, 10}, {10, 4}, true, Extent4{10, 4, 6, 6}},
      {"width quantises up to the minimum", {0, 0}, {0.99995, 5}, false, Extent4{0, 0, 1, 5}},
      {"width quantises below the minimum", {0, 0}, {0.99994, 5}, false, std::nullopt},
      {"one side too thin", {0, 0}, {10, 0.5}, false, std::nullopt},
      {"a click", {3, 3}, {3, 3}, false, std::nullopt},
      {"a click with shift", {3, 3}, {3, 3}, true, std::nullopt},
      {"unrounded input",
       {1.00004, 2.00006},
       {11.123456, 7},
       false,
       Extent4{1, 2.0001, 10.1234, 4.9999}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rect = rectFromDrag(c.from, c.to, {.square = c.square});
    ASSERT_EQ(rect.has_value(), c.expected.has_value());
    // The assertion above made both sides agree, so past this line c.expected holds a value too.
    if (!rect) continue;
    EXPECT_EQ(rect->role, "rect");
    EXPECT_EQ(rect->id, "");
    EXPECT_FALSE(rect->style);
    EXPECT_EQ(*rect->x, c.expected->x);
    EXPECT_EQ(*rect->y, c.expected->y);
    // Sizes are rounded from the raw difference, not from rounded corners: 11.123456 - 1.00004 =
    // 10.123416 gives 10.1234, whereas 11.1235 - 1 would give 10.1235.
    EXPECT_EQ(*rect->width, c.expected->width);
    EXPECT_EQ(*rect->height, c.expected->height);
    EXPECT_FALSE(rect->radius);
  }
}

TEST(GeometryShapes, RectangleRadius) {
  EXPECT_EQ(rectFromDrag({0, 0}, {10, 10}, {.radius = 2.123456})->radius, 2.1235);
  // A radius of zero is stored as no radius at all, the same as leaving the option out; a negative
  // one is an error.
  EXPECT_FALSE(rectFromDrag({0, 0}, {10, 10}, {.radius = 0})->radius);
  EXPECT_THROW(rectFromDrag({0, 0}, {10, 10}, {.radius = -1}), std::invalid_argument);
}

TEST(GeometryShapes, Ellipses) {
  const auto e = ellipseFromDrag({0, 0}, {5, 3});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->role, "ellipse");
  EXPECT_EQ(*e->cx, 2.5);
  EXPECT_EQ(*e->cy, 1.5);
  EXPECT_EQ(*e->rx, 2.5);
  EXPECT_EQ(*e->ry, 1.5);

  const auto circle = ellipseFromDrag({10, 10}, {4, 8}, {.square = true});
  ASSERT_TRUE(circle);
  // The square box runs from (4, 4) to (10, 10), so its centre is 7 and its radii are 3.
  EXPECT_EQ(*circle->cx, 7);
  EXPECT_EQ(*circle->cy, 7);
  EXPECT_EQ(*circle->rx, 3);
  EXPECT_EQ(*circle->ry, 3);

  // The centre is taken from the quantised box, not from the pointer.
  const auto odd = ellipseFromDrag({0, 0}, {1.00003, 2.00007});
  ASSERT_TRUE(odd);
  EXPECT_EQ(*odd->cx, 0.5);
  EXPECT_EQ(*odd->rx, 0.5);
  // The height 2.00007 rounds to 2.0001, whose half, 1.00005, rounds up to 1.0001. Half of the raw
  // height would have rounded to 1.
  EXPECT_EQ(*odd->cy, 1.0001);
  EXPECT_EQ(*odd->ry, 1.0001);

  EXPECT_FALSE(ellipseFromDrag({1, 1}, {1, 1}));
  EXPECT_FALSE(ellipseFromDrag({0, 0}, {10, 0.5}));
}

TEST(GeometryShapes, Lines) {
  const auto plain = lineFromDrag({1.00004, 2}, {8.123456, -3});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->role, "line");
  // Unlike a box, a line keeps its ends in drag order, so y2 may be less than y1.
  EXPECT_EQ(*plain->x1, 1);
  EXPECT_EQ(*plain->y1, 2);
  EXPECT_EQ(*plain->x2, 8.1235);
  EXPECT_EQ(*plain->y2, -3);

  EXPECT_FALSE(lineFromDrag({5, 5}, {5, 5}));
  // Its rounded end differs from the start, but the drag is shorter than the minimum.
  EXPECT_FALSE(lineFromDrag({0, 0}, {0.9, 0}));
  EXPECT_FALSE(lineFromDrag({0, 0}, {0.9, 0}, {.straight = true}));
  EXPECT_TRUE(lineFromDrag({0, 0}, {1, 0}));
}

TEST(GeometryShapes, StraightLinesSnapToEighthTurns) {
  const double pi = std::numbers::pi;
  // At 30 degrees the nearest eighth turn is the diagonal; the length (10) stays.
  const auto thirty =
      lineFromDrag({0, 0}, {10 * std::cos(pi / 6), 10 * std::sin(pi / 6)}, {.straight = true});
  ASSERT_TRUE(thirty);
  // 30 / 45 = 0.67 rounds to one eighth turn, and 10 * cos(45 degrees) = 7.0711.
  EXPECT_EQ(*thirty->x2, 7.0711);
  EXPECT_EQ(*thirty->y2, 7.0711);

  const auto left = lineFromDrag({5, 5}, {-5, 4}, {.straight = true});
  ASSERT_TRUE(left);
  EXPECT_EQ(*left->x2, -5.0499);  // 5 - sqrt(101)
  EXPECT_EQ(*left->y2, 5);

  const auto down = lineFromDrag({0, 0}, {0.2, 6}, {.straight = true});
  ASSERT_TRUE(down);
  // The cosine of a quarter turn is not exactly zero in doubles; rounding removes the remainder.
  // The length is sqrt(0.04 + 36) = 6.0033.
  EXPECT_EQ(*down->x2, 0);
  EXPECT_EQ(*down->y2, 6.0033);

  // Exactly 22.5 degrees either way: the tie goes to the larger multiple.
  const double tan = 0.41421356237309503;
  // Guards the test itself: unless the quotient is exactly 0.5 here, the cases below would not be
  // ties.
  ASSERT_EQ(std::atan2(tan, 1.0) / (pi / 4), 0.5);
  const double length = std::sqrt(1 + tan * tan);
  const auto above = lineFromDrag({0, 0}, {1, tan}, {.straight = true});
  ASSERT_TRUE(above);
  EXPECT_EQ(*above->x2, q(std::cos(pi / 4) * length));
  EXPECT_EQ(*above->y2, q(std::sin(pi / 4) * length));
  EXPECT_EQ(*above->x2, *above->y2);
  const auto below = lineFromDrag({0, 0}, {1, -tan}, {.straight = true});
  ASSERT_TRUE(below);
  // The quotient is -0.5 and must go up to 0, leaving the line horizontal. std::round would take
  // it away from zero to -1 and pick the diagonal.
  EXPECT_EQ(*below->x2, q(length));
  EXPECT_EQ(*below->y2, 0);
}

TEST(GeometryShapes, NonFiniteDragsAreRefused) {
  const double nan = std::nan("");
  // One bad coordinate in either point is enough, and it throws instead of passing for a drag that
  // is too small.
  EXPECT_THROW(rectFromDrag({nan, 0}, {10, 10}), std::range_error);
  EXPECT_THROW(ellipseFromDrag({0, 0}, {INFINITY, 10}), std::range_error);
  EXPECT_THROW(lineFromDrag({0, 0}, {nan, 10}), std::range_error);
}

}  // namespace
}  // namespace nestrel
