/*
 * Checks how an arrow is built, recognised and resized as a group that holds a shaft line followed
 * by a three-point head. arrowParts works out both pieces from tail, tip and line width;
 * arrowGroup adds identifiers and styles and wraps them, and its result feeds asArrow and rescale.
 * The expected numbers follow one rule: the head is four widths long, but at most 0.4 of the
 * arrow's length, and reaches half its own length to each side.
 */
#include "geometry/arrows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace nestrel {
namespace {

using Points = std::vector<Point>;

Primitive group(std::vector<Primitive> children) {
  Primitive g;
  g.role = "group";
  g.id = "a1";
  g.children = std::move(children);
  return g;
}

// ASSERT macros need a function returning void, so a missing arrow throws instead, which fails the
// calling test before parts is dereferenced.
Primitive arrowGroup(Point from, Point to, double width) {
  const auto parts = arrowParts(from, to, width);
  if (!parts) throw std::logic_error("no arrow");
  Primitive shaft = parts->shaft;
  shaft.id = "a2";
  shaft.style = "s-shaft";
  Primitive head = parts->head;
  head.id = "a3";
  head.style = "s-head";
  return group({shaft, head});
}

void expectShaft(const Primitive& shaft, Point from, Point to) {
  EXPECT_EQ(shaft.role, "line");
  EXPECT_EQ(*shaft.x1, from.x);
  EXPECT_EQ(*shaft.y1, from.y);
  EXPECT_EQ(*shaft.x2, to.x);
  EXPECT_EQ(*shaft.y2, to.y);
}

TEST(GeometryArrows, WorkedArrows) {
  struct Case {
    Point tail, point;
    double width;
    Point shaftEnd;
    Points head;
  };
  // Width 3 asks for a head of 12, but a length of 10 caps it at 4, so the shaft stops at 6; width
  // 6 asks for 24 and 0.4 * 50 gives 20. The corner after the tip is shaftEnd + (-dy, dx) * half
  // for unit direction (dx, dy): with (0.6, 0.8) and half 6, (22.8 - 4.8, 30.4 + 3.6) = (18, 34).
  const Case cases[] = {
      {{0, 0}, {100, 0}, 3, {88, 0}, {{100, 0}, {88, 6}, {88, -6}}},
      {{0, 0}, {10, 0}, 3, {6, 0}, {{10, 0}, {6, 2}, {6, -2}}},
      {{0, 0}, {30, 40}, 3, {22.8, 30.4}, {{30, 40}, {18, 34}, {27.6, 26.8}}},
      {{5, 5}, {5, -45}, 6, {5, -25}, {{5, -45}, {15, -25}, {-5, -25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
    const auto parts = arrowParts(c.tail, c.point, c.width);
    ASSERT_TRUE(parts);
    expectShaft(parts->shaft, c.tail, c.shaftEnd);
    EXPECT_EQ(parts->head.role, "polygon");
    EXPECT_EQ(parts->head.points, c.head);
    EXPECT_EQ(parts->shaft.id, "");
    EXPECT_FALSE(parts->shaft.style);
    EXPECT_FALSE(parts->head.style);
  }
}

TEST(GeometryArrows, TinyArrows) {
  // At four decimals 0.00004 rounds to 0, so the ends coincide and there is no arrow; 0.00005
  // rounds up and gives one.
  EXPECT_FALSE(arrowParts({0, 0}, {0.00004, 0}, 3));
  EXPECT_FALSE(arrowParts({7, 7}, {7, 7}, 3));
  const auto least = arrowParts({0, 0}, {0.00005, 0}, 3);
  ASSERT_TRUE(least);
  // The shaft is measured before rounding: 0.6 * 0.00005 = 0.00003 becomes 0, while 0.6 of the
  // rounded 0.0001 would become 0.0001.
  expectShaft(least->shaft, {0, 0}, {0, 0});
  EXPECT_EQ(least->head.points, (Points{{0.0001, 0}, {0, 0}, {0, 0}}));
  // However short, what arrowParts builds is recognised.
  for (const double length : {0.00006, 0.0003, 0.01, 0.7, 2.9, 29.99}) {
    SCOPED_TRACE(length);
    // (0.6, 0.8) is a unit vector, so length is the true length. Below 30 the 0.4 cap sets the
    // head, and for the shortest arrows rounding is as large as the head itself.
    EXPECT_TRUE(asArrow(arrowGroup({1.23456, 2}, {1.23456 + length * 0.6, 2 + length * 0.8}, 3)));
  }
}

TEST(GeometryArrows, WidthMustBePositive) {
  EXPECT_THROW(arrowParts({0, 0}, {10, 0}, 0), std::invalid_argument);
  EXPECT_THROW(arrowParts({0, 0}, {10, 0}, -3), std::invalid_argument);
  // NaN compares false with everything, so a plain width <= 0 test would let it through.
  EXPECT_THROW(arrowParts({0, 0}, {10, 0}, std::nan("")), std::invalid_argument);
  EXPECT_THROW(arrowParts({0, 0}, {INFINITY, 0}, 3), std::range_error);
}

TEST(GeometryArrows, Recognition) {
  const Primitive arrow = arrowGroup({0, 0}, {100, 0}, 3);
  const auto found = asArrow(arrow);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->tail, (Point{0, 0}));
  EXPECT_EQ(found->tip, (Point{100, 0}));
  EXPECT_EQ(found->shaft, arrow.children[0]);
  EXPECT_EQ(found->head, arrow.children[1]);

  Primitive transformed = arrow;
  transformed.transform = Matrix{0, 1, -1, 0, 5, 5};
  EXPECT_TRUE(asArrow(transformed));

  const Primitive& shaft = arrow.children[0];
  const Primitive& head = arrow.children[1];
  Primitive fourPoints = head;
  fourPoints.points.push_back({90, 0});
  Primitive baseOff = head;
  // Moving one of the two base corners shifts their midpoint by half as much, so these two heads
  // bracket the tolerance from either side.
  baseOff.points[1].y += 0.022;  // the base midpoint 0.011 from the shaft's end
  Primitive baseNear = head;
  baseNear.points[1].y += 0.018;  // 0.009
  Primitive backwards = head;
  // The tip at 80 now lies behind the base at 88, so the head points back at the tail.
  backwards.points[0] = {80, 0};
  Primitive notLine = shaft;
  notLine.role = "polyline";

  EXPECT_FALSE(asArrow(group({head, shaft})));
  EXPECT_FALSE(asArrow(group({shaft, head, head})));
  EXPECT_FALSE(asArrow(group({shaft})));
  EXPECT_FALSE(asArrow(group({shaft, fourPoints})));
  EXPECT_FALSE(asArrow(group({notLine, head})));
  EXPECT_FALSE(asArrow(group({shaft, baseOff})));
  EXPECT_TRUE(asArrow(group({shaft, baseNear})));
  EXPECT_FALSE(asArrow(group({shaft, backwards})));
  EXPECT_FALSE(asArrow(shaft));
}

TEST(GeometryArrows, RescaleRebuildsTheHead) {
  Primitive arrow = arrowGroup({0, 0}, {100, 0}, 3);
  arrow.name = "pointer";
  arrow.transform = Matrix{1, 0, 0, 1, 7, 7};

  // Stretching a horizontal arrow vertically leaves it as it was: the head is not the box's.
  EXPECT_EQ(rescale(arrow, {0, 0}, 1, 5, 3), arrow);

  // The tip moves to 20, where the cap gives a head of 8: the shaft ends at 12 and the corners sit
  // 4 to each side. The anchor is in the group's own coordinates, so the shift of 7 plays no part.
  const auto shorter = rescale(arrow, {0, 0}, 0.2, 1, 3);
  ASSERT_TRUE(shorter);
  expectShaft(shorter->children[0], {0, 0}, {12, 0});
  EXPECT_EQ(shorter->children[1].points, (Points{{20, 0}, {12, 4}, {12, -4}}));
  // Same arrow: identifiers, styles and the group's other members survive.
  EXPECT_EQ(shorter->id, "a1");
  EXPECT_EQ(shorter->name, "pointer");
  EXPECT_EQ(shorter->transform, arrow.transform);
  EXPECT_EQ(shorter->children[0].id, "a2");
  EXPECT_EQ(shorter->children[0].style, "s-shaft");
  EXPECT_EQ(shorter->children[1].id, "a3");
  EXPECT_EQ(shorter->children[1].style, "s-head");

  // About another anchor, at another width.
  const auto turned = rescale(arrow, {100, 0}, 1, 1, 6);
  ASSERT_TRUE(turned);
  // Factors of 1 keep both ends; only the head changes, to 4 * 6 = 24, hence 100 - 24.
  expectShaft(turned->children[0], {0, 0}, {76, 0});

  EXPECT_FALSE(rescale(arrow, {50, 0}, 0, 1, 3));  // both ends meet
  EXPECT_FALSE(rescale(group({arrow.children[1], arrow.children[0]}), {0, 0}, 2, 2, 3));
}

}  // namespace
}  // namespace nestrel
