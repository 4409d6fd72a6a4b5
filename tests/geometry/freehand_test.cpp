/*
 * Checks the route from raw pointer positions to a smooth path. sample rounds the points and keeps
 * one once it lies at least 1.5 from the last point kept; toPath then joins the kept points with
 * one cubic per step, and fromPointerTrail gives the result of both. checkPath is the separate
 * validator of opcodes against coordinates, and the long stroke built here has to pass it.
 */
#include "geometry/freehand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace nestrel {
namespace {

using Strings = std::vector<std::string>;
using Numbers = std::vector<double>;

TEST(GeometryFreehand, WorkedStroke) {
  const std::vector<Point> trail{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3.5, 0}, {5, 2}};
  // (1, 0) is too close to the start and (3, 0) too close to (2, 0); (3.5, 0) is kept because a
  // distance of exactly 1.5 is enough.
  EXPECT_EQ(sample(trail), (std::vector<Point>{{0, 0}, {2, 0}, {3.5, 0}, {5, 2}}));
  const auto path = fromPointerTrail(trail);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->role, "path");
  EXPECT_EQ(path->id, "");
  EXPECT_FALSE(path->style);
  EXPECT_EQ(path->ops, (Strings{"move", "cubic", "cubic", "cubic"}));
  // Each control point lies a sixth of the neighbours' difference from its own point: around (2,
  // 0) that is 3.5 / 6 = 0.5833, giving 1.4167 before and 2.5833 after. An end point stands in for
  // its missing neighbour, so the first control point is 2 / 6 = 0.3333.
  EXPECT_EQ(path->coords, (Numbers{0,       0,   0.3333, 0, 1.4167, 0,    2,      0, 2.5833, 0, 3,
                                   -0.3333, 3.5, 0,      4, 0.3333, 4.75, 1.6667, 5, 2}));
}

TEST(GeometryFreehand, DotsAndTwoPointStrokes) {
  const std::vector<Point> one{{10.123456, 20.00004}};
  const auto dot = toPath(one);
  ASSERT_TRUE(dot);
  // One point has no direction for a curve, so the dot is a line of zero length back to the same
  // rounded position.
  EXPECT_EQ(dot->ops, (Strings{"move", "line"}));
  EXPECT_EQ(dot->coords, (Numbers{10.1235, 20, 10.1235, 20}));

  const std::vector<Point> two{{0, 0}, {3, 4}};
  const auto straight = toPath(two);
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->ops, (Strings{"move", "cubic"}));
  // With both neighbours missing, the control points still lie on the straight line: 3 / 6 = 0.5
  // in from each end, and 4 / 6 = 0.6667.
  EXPECT_EQ(straight->coords, (Numbers{0, 0, 0.5, 0.6667, 2.5, 3.3333, 3, 4}));

  EXPECT_FALSE(toPath(std::vector<Point>{}));
  EXPECT_FALSE(fromPointerTrail(std::vector<Point>{}));

  // A trail that never leaves the first point's neighbourhood is a dot there.
  const std::vector<Point> jitter{{5, 5}, {6, 5.5}, {4, 4}, {5.9, 6}, {5.00001, 5}};
  // The farthest position, (4, 4), is 1.41 away. The last position gets no special treatment and
  // is dropped like the others.
  const auto still = fromPointerTrail(jitter);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->ops, (Strings{"move", "line"}));
  EXPECT_EQ(still->coords, (Numbers{5, 5, 5, 5}));
}

TEST(GeometryFreehand, SamplingMeasuresFromTheLastKeptPoint) {
  // Each step is short; only the distance from the point last kept decides.
  const std::vector<Point> drift{{0, 0}, {0.5, 0}, {1, 0}, {1.4999, 0}, {1.5, 0}, {2.9, 0}};
  // 1.4999 falls just short; 2.9 is only 1.4 past the kept 1.5, so the stroke ends before the
  // pointer did.
  EXPECT_EQ(sample(drift), (std::vector<Point>{{0, 0}, {1.5, 0}}));
  // Quantised before measuring: 1.49996 is read as 1.5.
  EXPECT_EQ(sample(std::vector<Point>{{0, 0}, {1.49996, 0}}),
            (std::vector<Point>{{0, 0}, {1.5, 0}}));
  EXPECT_EQ(sample(std::vector<Point>{{0, 0}, {1.49994, 0}}), (std::vector<Point>{{0, 0}}));
  // Diagonal: (0.9, 1.2) is exactly 1.5 away.
  EXPECT_EQ(sample(std::vector<Point>{{0, 0}, {0.9, 1.2}}),
            (std::vector<Point>{{0, 0}, {0.9, 1.2}}));
  // The second argument replaces the minimum distance, and reaching it exactly is still enough.
  EXPECT_EQ(sample(std::vector<Point>{{0, 0}, {1, 0}}, 1), (std::vector<Point>{{0, 0}, {1, 0}}));
  EXPECT_TRUE(sample(std::vector<Point>{}).empty());
  // The first point is kept without measuring, yet it is still checked for being finite.
  EXPECT_THROW(sample(std::vector<Point>{{0, std::nan("")}}), std::range_error);
}

TEST(GeometryFreehand, EveryStrokeIsAWellFormedPath) {
  std::vector<Point> trail;
  for (int i = 0; i < 200; ++i) {
    // The long fractions give unrounded input, so the rounding check at the end has something to
    // prove.
    trail.push_back({i * 0.7 + std::sin(i * 0.3) * 3.123457, std::cos(i * 0.17) * 40.000071});
  }
  const auto samples = sample(trail);
  const auto path = toPath(samples);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->ops.size(), samples.size());
  // The move takes 2 numbers and each of the remaining samples adds a cubic of 6.
  EXPECT_EQ(path->coords.size(), 2 + 6 * (samples.size() - 1));
  EXPECT_EQ(checkPath(path->ops, path->coords), std::nullopt);
  for (const double n : path->coords) EXPECT_EQ(std::round(n * 10000) / 10000, n);
}

TEST(GeometryFreehand, PathCheckComplaints) {
  const Strings moveCubic{"move", "cubic"};
  // Parentheses matter: Numbers(8, 1) is eight ones, while braces would make a vector of two
  // numbers.
  EXPECT_EQ(checkPath(moveCubic, Numbers(8, 1)), std::nullopt);
  EXPECT_EQ(checkPath(moveCubic, Numbers(7, 1)), ":ops calls for 8 numbers and :coords holds 7");
  EXPECT_EQ(checkPath(Strings{"move", "cubic", "close"}, Numbers(8, 0)), std::nullopt);
  EXPECT_EQ(checkPath(Strings{"move", "arc", "quad", "line"}, Numbers(15, 0)), std::nullopt);

  using Coords = std::vector<PathCoordinate>;
  const Coords two{1.0, 2.0};
  struct Case {
    const char* name;
    std::optional<Strings> ops;
    std::optional<Coords> coords;
    const char* complaint;
  };
  // Most rows break a single rule; those with two faults fix the order of checks: missing :ops
  // before missing :coords, and an unknown opcode before a bad number. Within a list the first
  // offender is named, so curve is reported and not spline.
  const Case cases[] = {
      {"ops not a sequence", std::nullopt, two, "a path with no :ops"},
      {"ops empty, coords missing too", Strings{}, std::nullopt, "a path with no :ops"},
      {"coords not a sequence", Strings{"move"}, std::nullopt, "a path with no :coords"},
      {"first opcode", Strings{"line", "move"}, Coords{1.0, 2.0, 3.0, 4.0},
       "a path whose :ops does not begin with the move code"},
      {"unknown before a bad number", Strings{"move", "curve", "spline"}, Coords{"x"},
       "a path opcode this vocabulary does not name: curve"},
      {"the first bad number", Strings{"move"}, Coords{1.0, "null", "true"},
       "a path coordinate that is not a number: null"},
      {"a number must be finite", Strings{"move"},
       Coords{std::numeric_limits<double>::infinity(), 1.0},
       "a path coordinate that is not a number: Infinity"},
      {"count last", Strings{"move", "close", "line"}, Coords{1.0, 2.0, 3.0},
       ":ops calls for 4 numbers and :coords holds 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These spans borrow the vectors in c, which outlives the call. An absent vector leaves the
    // optional empty, which differs from a span of length zero.
    std::optional<std::span<const std::string>> ops;
    std::optional<std::span<const PathCoordinate>> coords;
    if (c.ops) ops = *c.ops;
    if (c.coords) coords = *c.coords;
    EXPECT_EQ(checkPath(ops, coords), std::string(c.complaint));
  }
  EXPECT_EQ(checkPath(Strings{"move"}, Numbers{1, std::nan("")}),
            "a path coordinate that is not a number: NaN");
}

}  // namespace
}  // namespace nestrel
