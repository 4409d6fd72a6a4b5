#include "geometry/transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/numbers.h"

namespace nestrel {
namespace {

constexpr double PI = std::numbers::pi;

Primitive rect(double x, double y, double w, double h) {
  Primitive p;
  p.role = "rect";
  p.id = "a1";
  p.style = "s-1";
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  return p;
}

Primitive line(double x1, double y1, double x2, double y2) {
  Primitive p;
  p.role = "line";
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  return p;
}

Primitive text(double x, double y, std::string content, double size) {
  Primitive p;
  p.role = "text";
  p.x = x;
  p.y = y;
  p.content = std::move(content);
  p.size = size;
  p.font = {"sans"};
  return p;
}

Primitive path(std::vector<std::string> ops, std::vector<double> coords) {
  Primitive p;
  p.role = "path";
  p.ops = std::move(ops);
  p.coords = std::move(coords);
  return p;
}

Primitive grouped(std::vector<Primitive> children) {
  Primitive p;
  p.role = "group";
  p.children = std::move(children);
  return p;
}

TEST(GeometryTransforms, MatrixArithmetic) {
  const Matrix m{2, 1, -1, 3, 5, 7};
  EXPECT_EQ(applyMatrix(m, 1, 2), (Point{5, 14}));
  EXPECT_EQ(applyMatrix(IDENTITY, {3, 4}), (Point{3, 4}));
  // inner first, then outer
  const Matrix translate{1, 0, 0, 1, 10, 0};
  const Matrix doubled{2, 0, 0, 2, 0, 0};
  EXPECT_EQ(applyMatrix(composeMatrix(doubled, translate), 1, 1), (Point{22, 2}));
  EXPECT_EQ(applyMatrix(composeMatrix(translate, doubled), 1, 1), (Point{12, 2}));

  const auto inverse = invertMatrix(m);
  ASSERT_TRUE(inverse);
  const Matrix back = composeMatrix(*inverse, m);
  for (const double v : {back.a - 1, back.b, back.c, back.d - 1, back.e, back.f}) {
    EXPECT_NEAR(v, 0, 1e-12);
  }
  EXPECT_FALSE(invertMatrix({1, 2, 2, 4, 0, 0}));
  EXPECT_FALSE(invertMatrix({0, 0, 0, 0, 1, 1}));
  EXPECT_FALSE(invertMatrix({INFINITY, 0, 0, 1, 0, 0}));
  EXPECT_FALSE(invertMatrix({1e-200, 0, 0, 1e-200, 0, 0}));  // its inverse overflows
}

TEST(GeometryTransforms, MatrixQueries) {
  Primitive r = rect(0, 0, 20, 10);
  EXPECT_EQ(matrixOf(r), IDENTITY);
  EXPECT_EQ(angleOf(r), 0);
  EXPECT_TRUE(isDecomposable(r));

  r.transform = Matrix{0, 1, -1, 0, 15, -5};
  EXPECT_EQ(matrixOf(r), *r.transform);
  EXPECT_EQ(angleOf(r), PI / 2);
  EXPECT_TRUE(isDecomposable(r));
  r.transform = Matrix{0, 2, -3, 0, 0, 0};  // turned and scaled unevenly
  EXPECT_TRUE(isDecomposable(r));
  r.transform = Matrix{1, 0, 0.5, 1, 0, 0};  // a skew
  EXPECT_FALSE(isDecomposable(r));
  EXPECT_EQ(angleOf(r), 0);
  r.transform = Matrix{0, 0, 0, 1, 0, 0};  // collapses an axis
  EXPECT_FALSE(isDecomposable(r));
}

TEST(GeometryTransforms, Move) {
  const Primitive r = rect(1, 2, 20, 10);
  EXPECT_EQ(move(r, 0.00004, 0), r);
  const Primitive moved = move(r, 10.00004, -2.5);
  EXPECT_EQ(*moved.x, 11);
  EXPECT_EQ(*moved.y, -0.5);
  EXPECT_EQ(*moved.width, 20);
  EXPECT_EQ(moved.id, "a1");
  EXPECT_EQ(moved.style, "s-1");

  // A turned shape moves in the document, not along its own axes.
  Primitive turned = r;
  turned.transform = Matrix{0, 1, -1, 0, 15, -5};
  Primitive expected = turned;
  expected.transform->e = 25;
  EXPECT_EQ(move(turned, 10, 0), expected);

  const Primitive curve =
      move(path({"move", "cubic", "arc", "close"}, {0, 0, 1, 1, 2, 2, 3, 3, 5, 6, 30, 1, 0, 9, 9}),
           1, 2);
  EXPECT_EQ(curve.coords, (std::vector<double>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 30, 1, 0, 10, 11}));

  Primitive poly;
  poly.role = "polygon";
  poly.points = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_EQ(move(poly, -1, 1).points, (std::vector<Point>{{-1, 1}, {0, 1}, {-1, 2}}));

  Primitive image = rect(0, 0, 960, 600);
  image.role = "image";
  image.source = ImageSource("data:image/png;base64,AAAA");
  const Primitive movedImage = move(image, 5, 5);
  EXPECT_EQ(movedImage.source.identity(), image.source.identity());  // shared, not copied
}

TEST(GeometryTransforms, Scale) {
  const Primitive r = rect(10, 20, 30, 40);
  const Primitive big = scale(r, {10, 20}, 2, 3);
  EXPECT_EQ(*big.x, 10);
  EXPECT_EQ(*big.y, 20);
  EXPECT_EQ(*big.width, 60);
  EXPECT_EQ(*big.height, 120);
  // About the opposite corner.
  const Primitive fromCorner = scale(r, {40, 60}, 2, 2);
  EXPECT_EQ(*fromCorner.x, -20);
  EXPECT_EQ(*fromCorner.y, -20);

  // Text keeps its proportions: sx sets the size; sy only moves the baseline.
  Primitive t = text(10, 20, "hello", 18);
  t.extent = Extent{40, 20};
  const Primitive scaledText = scale(t, {0, 0}, 2, 3);
  EXPECT_EQ(*scaledText.x, 20);
  EXPECT_EQ(*scaledText.y, 60);
  EXPECT_EQ(*scaledText.size, 36);
  EXPECT_EQ(scaledText.extent, (Extent{80, 40}));

  Primitive ellipse;
  ellipse.role = "ellipse";
  ellipse.cx = 10, ellipse.cy = 10, ellipse.rx = 5, ellipse.ry = 2;
  const Primitive e = scale(ellipse, {0, 0}, 0.5, 2);
  EXPECT_EQ(*e.cx, 5);
  EXPECT_EQ(*e.cy, 20);
  EXPECT_EQ(*e.rx, 2.5);
  EXPECT_EQ(*e.ry, 4);

  // An arc's radii follow the factors; its flags do not.
  const Primitive arc = scale(path({"move", "arc"}, {0, 0, 5, 5, 0, 1, 1, 10, 0}), {0, 0}, 2, 3);
  EXPECT_EQ(arc.coords, (std::vector<double>{0, 0, 10, 15, 0, 1, 1, 20, 0}));

  // Scaled down again and again, a shape keeps a positive size the reader accepts.
  Primitive tiny = rect(0, 0, 1, 1);
  for (int i = 0; i < 4; ++i) tiny = scale(tiny, {0, 0}, 0.01, 0.01);
  EXPECT_EQ(*tiny.width, QUANTUM);
  EXPECT_EQ(*tiny.height, QUANTUM);
  Primitive small = text(0, 0, "x", 0.0002);
  EXPECT_EQ(*scale(small, {0, 0}, 0.1, 1).size, QUANTUM);
}

TEST(GeometryTransforms, ScaleAlongTheShapesOwnAxes) {
  // A rectangle turned a quarter about its centre: scaling about a page corner of its
  // turned box keeps that corner fixed on the page and the matrix as it was.
  Primitive r = rect(0, 0, 20, 10);
  r.transform = Matrix{0, 1, -1, 0, 15, -5};
  const auto before = corners(r);
  ASSERT_TRUE(before);
  const Point anchor = (*before)[0];  // the local north-west corner
  const Primitive scaled = scale(r, anchor, 2, 3);
  EXPECT_EQ(scaled.transform, r.transform);
  EXPECT_EQ(*scaled.width, 40);
  EXPECT_EQ(*scaled.height, 30);
  EXPECT_EQ((*corners(scaled))[0], anchor);

  Primitive skewed = rect(0, 0, 20, 10);
  skewed.transform = Matrix{1, 0, 0.5, 1, 0, 0};
  EXPECT_EQ(scale(skewed, {0, 0}, 2, 2), skewed);
}

TEST(GeometryTransforms, RotateIntoCoordinates) {
  const Primitive turned = rotate(line(0, 0, 10, 0), {0, 0}, PI / 2);
  EXPECT_EQ(turned, line(0, 0, 0, 10));
  EXPECT_FALSE(turned.transform);

  // An arc's own rotation turns with it, in degrees.
  const Primitive arc = rotate(path({"move", "arc"}, {0, 0, 5, 3, 10, 0, 1, 10, 0}), {0, 0}, PI);
  EXPECT_EQ(arc.coords, (std::vector<double>{0, 0, 5, 3, 190, 0, 1, -10, 0}));

  // A label turns its baselines about the centre; its runs stay upright and no angle is kept.
  const Primitive label = grouped({text(0, 0, "a", 18), text(0, 24.3, "b", 18)});
  const Primitive turnedLabel = rotate(label, {0, 0}, -PI / 2);
  EXPECT_FALSE(turnedLabel.transform);
  EXPECT_EQ(angleOf(turnedLabel), 0);
  EXPECT_FALSE(turnedLabel.children[1].transform);
  EXPECT_EQ(*turnedLabel.children[1].x, 24.3);
  EXPECT_EQ(*turnedLabel.children[1].y, 0);
}

TEST(GeometryTransforms, RotateAsAMatrix) {
  const Primitive r = rect(0, 0, 20, 10);
  const Primitive quarter = rotate(r, {10, 5}, PI / 2);
  EXPECT_EQ(*quarter.x, 0);
  EXPECT_EQ(*quarter.width, 20);
  EXPECT_EQ(quarter.transform, (Matrix{0, 1, -1, 0, 15, -5}));

  EXPECT_EQ(rotate(r, {10, 5}, 0), r);

  const Primitive thirty = rotate(r, {10, 5}, 30 * PI / 180);
  EXPECT_EQ(thirty.transform, (Matrix{0.866, 0.5, -0.5, 0.866, 3.8397, -4.3301}));
  // Back by exactly the turn: the matrix quantises to the identity and is dropped.
  EXPECT_EQ(rotate(thirty, {10, 5}, -30 * PI / 180), r);
  // Back by what the quantised matrix reads as its angle: a few ten-thousandths remain.
  const Primitive almost = rotate(thirty, {10, 5}, -angleOf(thirty));
  ASSERT_TRUE(almost.transform);
  EXPECT_NE(*almost.transform, IDENTITY);
  EXPECT_LT(std::abs(almost.transform->e), 0.001);
  EXPECT_LT(std::abs(almost.transform->f), 0.001);

  // Whatever carries a matrix turns in it, so a turned line keeps its own coordinates.
  Primitive framed = line(0, 0, 10, 0);
  framed.transform = Matrix{1, 0, 0, 1, 5, 0};
  const Primitive turnedFramed = rotate(framed, {0, 0}, PI / 2);
  EXPECT_EQ(*turnedFramed.x2, 10);
  EXPECT_EQ(turnedFramed.transform, (Matrix{0, 1, -1, 0, 0, 5}));
}

TEST(GeometryTransforms, GroupChildrenWithTheirOwnMatrix) {
  Primitive turnedChild = rect(0, 0, 20, 10);
  turnedChild.transform = Matrix{0, 1, -1, 0, 15, -5};
  const Primitive g = grouped({turnedChild, line(0, 0, 10, 0)});
  // Moving the group moves the turned child through its matrix, so both go the same way.
  const Primitive moved = move(g, 10, 0);
  EXPECT_EQ(*moved.children[0].x, 0);
  EXPECT_EQ(moved.children[0].transform->e, 25);
  EXPECT_EQ(*moved.children[1].x1, 10);
  EXPECT_EQ(bounds(moved)->x, bounds(g)->x + 10);

  // A group's own matrix carries the turn, with no child rewritten.
  Primitive framedGroup = g;
  framedGroup.transform = IDENTITY;
  const Primitive turned = rotate(framedGroup, {0, 0}, PI / 2);
  EXPECT_EQ(turned.children, g.children);
  EXPECT_EQ(turned.transform, (Matrix{0, 1, -1, 0, 0, 0}));
}

TEST(GeometryTransforms, Bounds) {
  EXPECT_EQ(localBounds(rect(1, 2, 3, 4)), (Box{1, 2, 3, 4}));
  EXPECT_EQ(localBounds(text(0, 20, "hello", 18)), (Box{0, 2, 45, 22.5}));
  EXPECT_EQ(localBounds(text(0, 20, "😀é", 10)), (Box{0, 10, 15, 12.5}));
  Primitive measured = text(0, 20, "hello", 18);
  measured.extent = Extent{10, 8};
  EXPECT_EQ(localBounds(measured), (Box{0, 12, 10, 10}));

  Primitive ellipse;
  ellipse.role = "ellipse";
  ellipse.cx = 10, ellipse.cy = 10, ellipse.rx = 5, ellipse.ry = 2;
  EXPECT_EQ(bounds(ellipse), (Box{5, 8, 10, 4}));
  EXPECT_EQ(bounds(line(5, 1, -5, 3)), (Box{-5, 1, 10, 2}));
  // Control points count; of an arc only its end point.
  EXPECT_EQ(
      bounds(path({"move", "cubic", "arc"}, {0, 0, 0, -5, 10, 5, 10, 0, 50, 50, 0, 0, 1, 20, 0})),
      (Box{0, -5, 20, 10}));

  EXPECT_FALSE(localBounds(grouped({})));
  EXPECT_FALSE(bounds(grouped({})));
  EXPECT_FALSE(corners(grouped({})));

  Primitive turned = rect(0, 0, 20, 10);
  turned.transform = Matrix{0, 1, -1, 0, 15, -5};
  EXPECT_EQ(localBounds(turned), (Box{0, 0, 20, 10}));
  EXPECT_EQ(bounds(turned), (Box{5, -5, 10, 20}));
  const auto turnedCorners = corners(turned);
  ASSERT_TRUE(turnedCorners);
  EXPECT_EQ(*turnedCorners, (std::array<Point, 4>{{{15, -5}, {15, 15}, {5, 15}, {5, -5}}}));
  EXPECT_EQ(bounds(grouped({turned})), (Box{5, -5, 10, 20}));
  EXPECT_EQ(bounds(grouped({turned, line(0, 0, 30, 1)})), (Box{0, -5, 30, 20}));

  // A turned rectangle's page box is bigger than its own box.
  const auto thirty = bounds(rotate(rect(0, 0, 20, 10), {10, 5}, PI / 6));
  ASSERT_TRUE(thirty);
  EXPECT_GT(thirty->width, 20);
  EXPECT_GT(thirty->height, 10);
}

TEST(GeometryTransforms, Refusals) {
  Primitive odd;
  odd.role = "star";
  EXPECT_THROW(
      {
        try {
          move(odd, 1, 1);
        } catch (const TransformError& e) {
          EXPECT_STREQ(e.what(), "cannot transform a primitive of role star");
          throw;
        }
      },
      TransformError);
  const auto message = [](const Primitive& p) {
    try {
      scale(p, {0, 0}, 2, 2);
    } catch (const TransformError& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message(path({}, {})), "a path with no :ops and :coords");
  EXPECT_EQ(message(path({"move", "spline"}, {0, 0, 1, 1})), "unknown path opcode: spline");
  EXPECT_EQ(message(path({"move", "line"}, {0, 0, 1})),
            ":ops calls for 4 numbers and :coords holds 3");
  EXPECT_EQ(message(grouped({line(0, 0, 1, 1), odd})), "cannot transform a primitive of role star");
  Primitive missing = line(0, 0, 1, 1);
  missing.y2.reset();
  EXPECT_EQ(message(missing), "a required geometry key absent: :y2");
  EXPECT_THROW(bounds(path({"move", "spline"}, {0, 0, 1, 1})), TransformError);
  EXPECT_THROW(move(rect(0, 0, 1, 1), std::nan(""), 0), std::range_error);
}

}  // namespace
}  // namespace nestrel
