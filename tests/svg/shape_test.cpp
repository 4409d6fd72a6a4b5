/*
 * Checks how shape() turns one primitive into one element, and how fontFamily() joins a list of
 * fonts. Most tests build a primitive, flatten the result with describe() and compare a single
 * line, so the order of attributes counts as well as their values. describe() leaves out text and
 * children, which are therefore checked separately. The expected lines hold geometry and font
 * attributes but no identifier or paint.
 */
#include "svg/shape.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support.h"
#include "svg/render_error.h"

namespace nestrel {
namespace {

using svgtest::describe;

Primitive make(std::string role) {
  Primitive p;
  p.role = std::move(role);
  p.id = "a1";
  return p;
}

TEST(SvgShape, EachRoleGetsItsElementAndGeometryInOrder) {
  Primitive line = make("line");
  line.x1 = 1, line.y1 = 2, line.x2 = 3.5, line.y2 = -4;
  Primitive polygon = make("polygon");
  polygon.points = {{0, 0}, {10, 0}, {5, 8.6603}};
  Primitive polyline = polygon;
  polyline.role = "polyline";
  Primitive ellipse = make("ellipse");
  ellipse.cx = 50, ellipse.cy = 60, ellipse.rx = 5, ellipse.ry = 2.5;
  // The two rects differ only in radius: 0 writes no rx or ry, while 4 writes both with the same
  // value.
  Primitive square = svgtest::rect("a1", 10, 20, 100, 50);
  square.radius = 0;
  Primitive rounded = square;
  rounded.radius = 4;
  Primitive image = make("image");
  image.x = 0, image.y = 0, image.width = 960, image.height = 600;
  image.source = ImageSource("data:image/png;base64,AAAA");
  Primitive group = make("group");
  Primitive turned = group;
  turned.transform = Matrix{0, 1, -1, 0, 10, 0.5};

  const std::vector<std::pair<Primitive, std::string>> cases{
      {svgtest::path("a1", {"move", "line"}, {5, 5, 5, 5}), "path d=M5 5 L5 5"},
      {line, "line x1=1 y1=2 x2=3.5 y2=-4"},
      {polygon, "polygon points=0,0 10,0 5,8.6603"},
      {polyline, "polyline points=0,0 10,0 5,8.6603"},
      {square, "rect x=10 y=20 width=100 height=50"},
      {rounded, "rect x=10 y=20 width=100 height=50 rx=4 ry=4"},
      {ellipse, "ellipse cx=50 cy=60 rx=5 ry=2.5"},
      {image,
       "image x=0 y=0 width=960 height=600 href=data:image/png;base64,AAAA "
       "preserveAspectRatio=none"},
      {group, "g"},
      {turned, "g transform=matrix(0 1 -1 0 10 0.5)"},
  };
  for (const auto& [p, expected] : cases) EXPECT_EQ(describe(shape(p)), expected) << expected;
}

// The generic name sans becomes the unquoted sans-serif, and mono becomes monospace, while other
// families are put in quotes. The content stays raw in the element, with its angle brackets and
// ampersand unescaped.
TEST(SvgShape, TextRunsCarryTheirFontAndContent) {
  Primitive plain = svgtest::textRun("a1", "Look <here> & there");
  Element e = shape(plain);
  EXPECT_EQ(describe(e), "text x=10 y=30 font-size=18 font-family=sans-serif xml:space=preserve");
  EXPECT_EQ(e.text, "Look <here> & there");
  EXPECT_TRUE(e.children.empty());

  Primitive styled = plain;
  styled.font = {"Inter", "Noto \"Sans\"", "mono"};
  styled.anchor = "middle";
  styled.style = "upright";
  styled.direction = "rtl";
  // A regular weight writes no font-weight at all, whereas an upright style is written out as
  // normal.
  styled.weight = "regular";
  EXPECT_EQ(describe(shape(styled)),
            "text x=10 y=30 font-size=18 font-family=\"Inter\", \"Noto \"Sans\"\", monospace "
            "text-anchor=middle font-style=normal direction=rtl xml:space=preserve");

  // A medium weight becomes the number 500, and heavy, which has no spelling of its own here, is
  // written as bold.
  const std::vector<std::pair<std::string, std::string>> weights{
      {"medium", "500"}, {"bold", "bold"}, {"heavy", "bold"}};
  for (const auto& [weight, written] : weights) {
    Primitive run = plain;
    run.weight = weight;
    run.style = "italic";
    run.font = {"serif"};
    EXPECT_EQ(describe(shape(run)), "text x=10 y=30 font-size=18 font-family=serif font-weight=" +
                                        written + " font-style=italic xml:space=preserve");
  }
}

TEST(SvgShape, FontFamilyJoinsTheStack) {
  const std::vector<std::string> stack{"Fira Sans", "sans"};
  EXPECT_EQ(fontFamily(stack), "\"Fira Sans\", sans-serif");
  EXPECT_EQ(fontFamily(std::vector<std::string>{}), "");
}

TEST(SvgShape, RefusesRolesOutsideTheNineAndAbsentNumbers) {
  // Role names must match exactly: circle is an SVG element but not a role, and Rect fails on its
  // capital letter.
  for (const std::string role : {"circle", "", "Rect"}) {
    try {
      shape(make(role));
      // FAIL returns from the test at once, so after a role is wrongly accepted the remaining ones
      // are not tried.
      FAIL() << role;
    } catch (const RenderError& e) {
      EXPECT_EQ(std::string(e.what()), "a primitive of role " + role + " is not one of the nine");
    }
  }
  // Only x1 is set. The absent numbers raise the same kind of error as non-finite ones and do not
  // default to zero.
  Primitive line = make("line");
  line.x1 = 1;
  EXPECT_THROW(shape(line), std::range_error);
}

}  // namespace
}  // namespace nestrel
