/*
 * Checks how a primitive's geometry and paint become SVG attribute text. pathData walks a list of
 * opcodes and takes each one's numbers in turn from one flat list. On the paint side, styleOf
 * finds the style a primitive refers to or carries, applyStyle writes it onto an element, and
 * svgPaint turns a single paint into a colour or a url() reference. Both lookups need the
 * document, which holds the style and paint tables. Missing styles and paints are tolerated, while
 * bad path data throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "support.h"
#include "svg/paint.h"
#include "svg/path_data.h"
#include "svg/render_error.h"

namespace nestrel {
namespace {

using svgtest::blankDocument;
using svgtest::describe;

// The split between opcodes is implied by their order: move and line take two numbers, quad four,
// cubic six, arc seven and close none.
struct PathCase {
  std::vector<std::string> ops;
  std::vector<double> coords;
  std::string text;
};

TEST(SvgPathData, WritesEachOpcodeWithItsNumbers) {
  const std::vector<PathCase> cases{
      {{"move", "cubic"},
       {0, 0, 0.5, 0.6667, 2.5, 3.3333, 3, 4},
       "M0 0 C0.5 0.6667 2.5 3.3333 3 4"},
      {{"move", "line", "line", "close"}, {0, 0, 10, 0, 0, 10}, "M0 0 L10 0 L0 10 Z"},
      {{"move", "line"}, {5, 5, 5, 5}, "M5 5 L5 5"},
      {{"move", "quad", "arc"},
       {-1, 2, 3, 4, 5, 6, 7, 8, 45, 1, 0, 9, -10},
       "M-1 2 Q3 4 5 6 A7 8 45 1 0 9 -10"},
      {{"close", "close"}, {}, "Z Z"},
      {{}, {}, ""},
      // fmt decides the text of an unrounded number.
      {{"move"}, {0.03125, -0.00004}, "M0.0313 0"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(pathData(c.ops, c.coords), c.text) << c.text;
}

// Running out of numbers is reported as NaN, not as a length error: with {0, 0}, move uses both
// numbers and cubic finds none. It therefore ends in the same std::range_error as an infinite
// coordinate, while an unknown opcode raises RenderError.
TEST(SvgPathData, FailsOnUnknownOpcodesAndMissingOrUnreadableNumbers) {
  try {
    pathData(std::vector<std::string>{"move", "curve"}, std::vector<double>{0, 0, 1, 1});
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "unknown path opcode: curve");
  }
  // Returns the message as a value, so that a call which does not throw fails the comparison with
  // "no error".
  const auto rangeError = [](std::vector<std::string> ops, std::vector<double> coords) {
    try {
      pathData(ops, coords);
    } catch (const std::range_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(rangeError({"move", "cubic"}, {0, 0}), "not a finite number: NaN");
  EXPECT_EQ(rangeError({"move"}, {0, std::numeric_limits<double>::infinity()}),
            "not a finite number: Infinity");
}

// A paint that cannot be resolved becomes magenta, #ff00ff, instead of an error. Strings starting
// with # pass through unchecked, as "#bogus" shows, and other names are looked up as theme
// colours. In a reference the first two segments count: "paints" alone has no id to find, while
// the extra segment after p-1 is ignored.
TEST(SvgPaint, ResolvesEachFormOfPaint) {
  GraphicDocument doc = blankDocument();
  doc.paints["p-1"] = PaintServer{"linear", Reference{"ramps.r-1"}};
  const std::vector<std::pair<Paint, std::string>> cases{
      {std::string("#12ab34"), "#12ab34"},
      {std::string("#bogus"), "#bogus"},
      {std::string("none"), "none"},
      {std::string("accent"), "#0091ff"},
      {std::string("panel-raised"), "#222831"},
      {std::string("canvas"), "#f4f5f7"},
      {std::string("mauve"), "#ff00ff"},
      {std::string(""), "#ff00ff"},
      {Reference{"paints.p-1"}, "url(#p-1)"},
      {Reference{"paints.p-2"}, "#ff00ff"},
      {Reference{"paints"}, "#ff00ff"},
      {Reference{"paints.p-1.extra"}, "url(#p-1)"},
  };
  for (const auto& [paint, value] : cases) EXPECT_EQ(svgPaint(paint, doc), value) << value;
}

TEST(SvgPaint, StyleOfFollowsTheReferenceKeyOfTheRole) {
  GraphicDocument doc = blankDocument();
  doc.styles["s-1"] = svgtest::outline();

  Primitive referenced = svgtest::rect("a1", 0, 0, 1, 1);
  referenced.style = "s-1";
  EXPECT_EQ(styleOf(referenced, doc), svgtest::outline());

  // A missing style gives an empty one, not an exception, so one bad reference does not stop the
  // drawing.
  Primitive dangling = referenced;
  dangling.style = "s-missing";
  EXPECT_EQ(styleOf(dangling, doc), Style{});

  // With no reference set, the primitive's own fill serves as its style and the stroke stays
  // absent.
  Primitive inlinePaint = svgtest::rect("a2", 0, 0, 1, 1);
  inlinePaint.fill = FillSet{std::string("#000000")};
  EXPECT_EQ(styleOf(inlinePaint, doc), (Style{FillSet{std::string("#000000")}, std::nullopt}));

  // On a text run `style` is the slant; the reference is `styled`.
  Primitive run = svgtest::textRun("a3", "hi");
  run.style = "italic";
  EXPECT_EQ(styleOf(run, doc), Style{});
  run.styled = "s-1";
  EXPECT_EQ(styleOf(run, doc), svgtest::outline());
}

// describe lists attributes in the order they were set, so this pins the order as well as the
// values. The two empty stroke fields, cap and join, come out as butt and miter. The last opacity
// is the primitive's own 0.8, separate from the style's fill and stroke opacities.
TEST(SvgPaint, ApplyStyleWritesThePaintAttributesInOrder) {
  GraphicDocument doc = blankDocument();
  Style full{FillSet{std::string("text"), std::string("evenodd"), 0.5},
             StrokeSet{Reference{"paints.gone"}, 2.5, std::vector<double>{4, 2.25}, std::nullopt,
                       std::nullopt, 4, 0.35}};
  Primitive p = svgtest::rect("a1", 0, 0, 1, 1);
  p.opacity = 0.8;
  Element e{"rect"};
  applyStyle(e, full, p, doc);
  EXPECT_EQ(describe(e),
            "rect fill=#e6e9ee fill-rule=evenodd fill-opacity=0.5 stroke=#ff00ff stroke-width=2.5 "
            "stroke-linecap=butt stroke-linejoin=miter stroke-miterlimit=4 "
            "stroke-dasharray=4 2.25 stroke-opacity=0.35 opacity=0.8");

  // Both attributes are written even with nothing to paint, because SVG fills a shape black when
  // fill is absent.
  Element unpainted{"path"};
  applyStyle(unpainted, Style{}, svgtest::path("a2", {}, {}), doc);
  EXPECT_EQ(describe(unpainted), "path fill=none stroke=none");
}

}  // namespace
}  // namespace nestrel
