// Converting parsed SVG trees: spaces, the cascade, geometry, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.h"
#include "model/styles.h"
#include "svg/import_convert.h"

namespace nestrel::svgimport {
namespace {

using svgimporttest::chars;
using svgimporttest::el;
using svgimporttest::svg;
using svgimporttest::withoutNamespace;

using svgimporttest::outcome;

// Reads the first primitive without checking how many there are; at() throws if the scene is
// empty. The result refers into the document, so a temporary document is good only within the one
// EXPECT_EQ that makes it. Name the document if the style is used in a later statement.
const Style& styleOfOnly(const GraphicDocument& doc) {
  const Primitive& p = doc.scene.at(0);
  const std::optional<std::string>& name = styleRef(p);
  EXPECT_TRUE(name) << "no style on " << p.role;
  // EXPECT_TRUE records a failure but does not return, so a shape without a style still needs
  // something to refer to. The fallback is static so that it outlives the call.
  static const Style none;
  return name ? doc.styles.at(*name) : none;
}

// The size goes in front of the caller's attributes, and is there because a rect without width or
// height draws nothing. A caller that passes width or height as well would put that name in the
// list twice.
XmlNode square(std::vector<svgimporttest::Attr> attributes = {}) {
  attributes.insert(attributes.begin(), {{"width", "10"}, {"height", "10"}});
  return el("rect", std::move(attributes));
}

// The viewBox is tried first, then width and height, and a document with neither is refused. The
// shape is there so that a refusal cannot come from an empty drawing.
TEST(SvgImportConvert, TheSpaceComesFromTheViewBoxOrTheSize) {
  const XmlNode shape = square();
  GraphicDocument boxed =
      convert(el("svg", {{"viewBox", "10 20 100 50"}, {"width", "7"}}, {shape}));
  // The width of 100 comes from the viewBox; the 7 in the width attribute is not used.
  EXPECT_EQ(boxed.space.width, 100);
  EXPECT_EQ(boxed.space.height, 50);
  EXPECT_EQ(boxed.space.origin, (Point{10, 20}));

  GraphicDocument sized = convert(el("svg", {{"width", "100"}, {"height", "50px"}}, {shape}));
  EXPECT_EQ(sized.space.width, 100);
  EXPECT_EQ(sized.space.height, 50);
  // The origin is set from the viewBox, so a space taken from the size has none.
  EXPECT_EQ(sized.space.origin, std::nullopt);

  // A viewBox that is not four numbers gives way to the size; 100% reads as 100.
  GraphicDocument fallback =
      convert(el("svg", {{"viewBox", "0 0 5"}, {"width", "100%"}, {"height", "30"}}, {shape}));
  EXPECT_EQ(fallback.space.width, 100);
  EXPECT_EQ(fallback.space.origin, std::nullopt);

  // The three roots fail in different ways: nothing is given, the viewBox has a width of 0 and
  // there is no size to fall back on, or the height is a word and not a number.
  const std::string noSpace =
      "an <svg> with no viewBox and no usable width and height, so there is no coordinate space "
      "to write";
  EXPECT_EQ(outcome(el("svg", {}, {shape})), noSpace);
  EXPECT_EQ(outcome(el("svg", {{"viewBox", "0 0 0 10"}}, {shape})), noSpace);
  EXPECT_EQ(outcome(el("svg", {{"width", "10"}, {"height", "auto"}}, {shape})), noSpace);

  // A space below the grid would be written as 0, which no reader takes back.
  const std::string belowGrid =
      "an <svg> whose coordinate space is narrower or shorter than 0.0001, the finest step a "
      "document writes";
  EXPECT_EQ(outcome(el("svg", {{"viewBox", "0 0 .00004 6"}}, {shape})), belowGrid);
  EXPECT_EQ(outcome(el("svg", {{"viewBox", "0 0 6 .00004"}}, {shape})), belowGrid);
  EXPECT_EQ(outcome(el("svg", {{"width", "0.00001"}, {"height", "6"}}, {shape})), belowGrid);
  // This is the edge of the rule above: .00005 rounds up to one step of 0.0001 and is kept, while
  // .00004 rounds down to 0 and is refused.
  EXPECT_EQ(convert(el("svg", {{"viewBox", "0 0 .00005 6"}}, {shape})).space.width, 0.0001);
}

// The title and digest come from the options passed beside the tree. The rest of the head is
// filled in by the conversion.
TEST(SvgImportConvert, TheDocumentIsANewDraftWithItsTitleAndSource) {
  GraphicDocument doc = convert(svg({square()}), {.title = "plan", .digest = "ab12"});
  EXPECT_EQ(doc.title, "plan");
  EXPECT_EQ(doc.status, "draft");
  // Only the length is compared, so the test does not depend on the text itself.
  EXPECT_EQ(doc.at.size(), 10u);
  ASSERT_TRUE(doc.source);
  EXPECT_EQ(doc.source->format, "image/svg+xml");
  EXPECT_EQ(doc.source->sha256, (HashLiteral{"sha256", "ab12"}));
  EXPECT_EQ(doc.source->tool, "nestrel/svg");
  // The one square took a1, so the next free number is 2.
  EXPECT_EQ(doc.nextId, 2u);

  GraphicDocument plain = convert(svg({square()}));
  EXPECT_EQ(plain.title, "Imported");
  // With no digest given there is no source record at all, not one with empty fields.
  EXPECT_EQ(plain.source, std::nullopt);
}

// The html root has a good viewBox and a drawable child, so its tag alone causes the refusal.
TEST(SvgImportConvert, RefusesARootThatIsNotAnSvgOrDrawsNothing) {
  EXPECT_EQ(outcome(el("html", {{"viewBox", "0 0 10 10"}}, {square()})),
            "a document whose root is not an <svg>");
  const std::string empty = "an <svg> with nothing in it that this converter could draw";
  EXPECT_EQ(outcome(el("svg", {{"viewBox", "0 0 10 10"}})), empty);
  // Each child draws nothing for its own reason: the square stands in defs, the path data is
  // blank, the rect has no width, and the characters are outside a text element. Together they
  // must give the same message as a root with no children.
  EXPECT_EQ(outcome(svg({el("defs", {}, {square()}), el("path", {{"d", " "}}),
                         el("rect", {{"width", "0"}, {"height", "5"}}), chars("text")})),
            empty);
}

// The root must still be called svg, but a tree that declares no namespace is not treated as
// foreign. The b inside the text has no content, so it adds nothing to the run.
TEST(SvgImportConvert, ARootWithoutNamespaceIsWalkedAsSvg) {
  GraphicDocument doc = convert(withoutNamespace(
      svg({square(), el("text", {{"x", "1"}, {"y", "2"}}, {chars("a"), el("b"), chars("c")})})));
  ASSERT_EQ(doc.scene.size(), 2u);
  EXPECT_EQ(doc.scene[0].role, "rect");
  // The nested-run test looks for SVG elements only, and the text is all the text inside.
  EXPECT_EQ(doc.scene[1].content, "ac");
}

// The use inside the foreign element is a tripwire: it would be refused if the walk went in, so a
// conversion that succeeds shows that the whole subtree was passed over.
TEST(SvgImportConvert, ElementsInAForeignNamespaceAreSkippedWithTheirContent) {
  XmlNode foreign = el("namedview", {}, {el("use")});
  foreign.ns = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";
  GraphicDocument doc = convert(svg({foreign, square()}));
  ASSERT_EQ(doc.scene.size(), 1u);
}

// In each wanted Style the first member is the fill and the second the stroke, so an empty second
// member also checks that no stroke was made up.
TEST(SvgImportConvert, TheCascadeGivesEachShapeItsPaint) {
  // A g with fill red around a rect that declares none.
  EXPECT_EQ(styleOfOnly(convert(svg({el("g", {{"fill", "red"}}, {square()})}))),
            (Style{FillSet{"#ff0000"}, std::nullopt}));
  // No paint anywhere: black fill, no stroke.
  EXPECT_EQ(styleOfOnly(convert(svg({square()}))), (Style{FillSet{"#000000"}, std::nullopt}));
  // Attribute, class rule and style attribute on one element: the style attribute wins, then
  // the class rule.
  const XmlNode sheet = el("style", {}, {chars(".k { fill: green }")});
  EXPECT_EQ(styleOfOnly(convert(
                svg({sheet, square({{"fill", "red"}, {"class", "k"}, {"style", "fill:blue"}})}))),
            (Style{FillSet{"#0000ff"}, std::nullopt}));
  EXPECT_EQ(styleOfOnly(convert(svg({sheet, square({{"fill", "red"}, {"class", "k"}})}))),
            (Style{FillSet{"#008000"}, std::nullopt}));
  // The element's own declaration beats an inherited one, even an inline style.
  EXPECT_EQ(
      styleOfOnly(convert(svg({el("g", {{"style", "fill:blue"}}, {square({{"fill", "red"}})})}))),
      (Style{FillSet{"#ff0000"}, std::nullopt}));
  // The root's declarations are inherited too.
  EXPECT_EQ(styleOfOnly(convert(svg({square()}, {{"fill", "#123456"}}))),
            (Style{FillSet{"#123456"}, std::nullopt}));
}

// The square stands before both sheets and the second sheet is inside defs, so rules have to be
// gathered from the whole tree before any shape is painted. A later sheet replaces a class as a
// whole: the blue stroke of the first .k is gone, not merged with the green fill. Rules for one
// class within a single sheet do merge, as the style sheet tests show.
TEST(SvgImportConvert, ClassRulesOfLaterSheetsReplaceEarlierOnes) {
  const XmlNode first = el("style", {}, {chars(".k { fill: red; stroke: blue }")});
  const XmlNode second = el("defs", {}, {el("style", {}, {chars(".k { fill: green }")})});
  EXPECT_EQ(styleOfOnly(convert(svg({square({{"class", " k  other "}}), first, second}))),
            (Style{FillSet{"#008000"}, std::nullopt}));
}

// The details are given once through a style attribute and once as plain attributes, since both
// must reach the style.
TEST(SvgImportConvert, StrokesAndFillsCarryTheirDetails) {
  GraphicDocument doc = convert(
      svg({square({{"fill", "none"},
                   {"style",
                    "stroke:#00F; stroke-width:2.5px; stroke-linecap:round; stroke-linejoin:bevel; "
                    "stroke-miterlimit:10; stroke-opacity:.5; stroke-dasharray: 4, 2"}})}));
  // Traced from the declaration: #00F becomes #0000ff, 2.5px loses its unit, and "4, 2" becomes
  // two numbers. The fill is none, so the style holds a stroke alone.
  StrokeSet stroke{"#0000ff", 2.5, std::vector<double>{4, 2}, "round", "bevel", 10, 0.5};
  EXPECT_EQ(styleOfOnly(doc), (Style{std::nullopt, stroke}));

  GraphicDocument filled = convert(
      svg({square({{"fill", "#fff"}, {"fill-rule", "evenodd"}, {"fill-opacity", "0.25"}})}));
  EXPECT_EQ(styleOfOnly(filled), (Style{FillSet{"#ffffff", "evenodd", 0.25}, std::nullopt}));
  // A fill-rule that is present but unknown is written as nonzero. When the property is absent, as
  // in the cascade tests, the fill carries no rule.
  GraphicDocument nonzero = convert(svg({square({{"fill-rule", "inherit-ish"}})}));
  EXPECT_EQ(styleOfOnly(nonzero), (Style{FillSet{"#000000", "nonzero"}, std::nullopt}));

  // A width of 0 drops the stroke; unpainted shapes stay, without a style.
  GraphicDocument thin =
      convert(svg({square({{"fill", "none"}, {"stroke", "red"}, {"stroke-width", "0"}})}));
  ASSERT_EQ(thin.scene.size(), 1u);
  EXPECT_EQ(thin.scene[0].style, std::nullopt);
  // With neither fill nor stroke left, no empty style may be added to the document.
  EXPECT_TRUE(thin.styles.empty());
}

// Three outcomes are told apart: a list of lengths, no dashing, and a refusal that quotes the
// value.
TEST(SvgImportConvert, DashArrays) {
  struct Case {
    std::string dash;
    std::optional<std::vector<double>> want;  // nothing: refused
  };
  const std::vector<Case> cases{
      {"0 0", std::vector<double>{}},
      {"none", std::vector<double>{}},
      {"5 0.00001", std::vector<double>{5, 0}},
      {"5 -1", std::nullopt},
      {"dotted", std::nullopt},
  };
  for (const Case& c : cases) {
    const XmlNode root = svg({square({{"stroke", "red"}, {"stroke-dasharray", c.dash}})});
    if (!c.want) {
      EXPECT_EQ(outcome(root), "a stroke-dasharray this converter cannot read: " + c.dash);
      continue;
    }
    // The document is named because the style taken from it is used in several statements below.
    const GraphicDocument doc = convert(root);
    const Style& style = styleOfOnly(doc);
    ASSERT_TRUE(style.stroke);
    if (c.want->empty()) {
      // A list that adds up to nothing leaves the dash unset and is not written as an empty list.
      // In "5 0.00001" the second length rounds to 0 on the grid, but the 5 keeps the pattern
      // alive, so that list stays.
      EXPECT_EQ(style.stroke->dash, std::nullopt) << c.dash;
    } else {
      EXPECT_EQ(style.stroke->dash, c.want) << c.dash;
    }
  }
}

// currentColor travels down the tree as a keyword and is replaced by the color of the element
// being painted. In the case with a red group and a blue square, the fill inherited from the group
// therefore comes out blue. For the color property itself, currentColor and inherit both mean the
// value of the parent.
TEST(SvgImportConvert, CurrentColorIsTheColourPropertyAsABrowserResolvesIt) {
  struct Case {
    XmlNode root;
    Style want;
    const char* why;
  };
  // Black appears here as the starting value of color, not as the default fill; the shapes that
  // want it ask for currentColor.
  const FillSet black{"#000000"};
  const std::vector<Case> cases{
      {svg({el("g", {{"fill", "#00ff00"}, {"color", "#abcdef"}},
               {square({{"fill", "inherit"}, {"stroke", "currentColor"}})})}),
       Style{FillSet{"#00ff00"}, StrokeSet{"#abcdef", 1}}, "inherit takes the inherited value"},
      {svg({square({{"fill", "currentColor"}})}), Style{black, std::nullopt},
       "no colour declared anywhere: the initial colour, black"},
      {svg({square()}, {{"fill", "none"}, {"stroke", "currentColor"}, {"stroke-width", "2"}}),
       Style{std::nullopt, StrokeSet{"#000000", 2}}, "an icon set's outline: paint on the root"},
      {svg({el("g", {{"style", "color: red"}}, {square({{"fill", "currentColor"}})})}),
       Style{FillSet{"#ff0000"}, std::nullopt}, "from a style attribute, inherited"},
      {svg({el("style", {}, {chars(".c{color:blue}")}),
            el("g", {{"class", "c"}}, {square({{"fill", "currentcolor"}})})}),
       Style{FillSet{"#0000ff"}, std::nullopt}, "from a class rule"},
      {svg({el("g", {{"fill", "currentColor"}, {"color", "red"}}, {square({{"color", "blue"}})})}),
       Style{FillSet{"#0000ff"}, std::nullopt},
       "an inherited currentColor is resolved where it is used"},
      {svg({el("g", {{"color", "red"}},
               {el("g", {{"color", "currentColor"}}, {square({{"fill", "currentColor"}})})})}),
       Style{FillSet{"#ff0000"}, std::nullopt}, "color: currentColor is the inherited colour"},
      {svg({el("g", {{"color", "red"}},
               {el("g", {{"color", "inherit"}}, {square({{"fill", "currentColor"}})})})}),
       Style{FillSet{"#ff0000"}, std::nullopt}, "color: inherit is the inherited colour"},
      {svg({square({{"fill", "currentColor"}})}, {{"color", "#123456"}}),
       Style{FillSet{"#123456"}, std::nullopt}, "on the root"},
  };
  for (const Case& c : cases) EXPECT_EQ(styleOfOnly(convert(c.root)), c.want) << c.why;
  // The fill is readable, but it leads to a color that is not, so the message quotes the text of
  // color and not the keyword.
  EXPECT_EQ(outcome(svg({square({{"fill", "currentColor"}, {"color", "hsl(0, 0%, 0%)"}})})),
            "a colour this converter cannot read: hsl(0, 0%, 0%)");
}

// A number that leaves the doubles is named by the attribute and the text it came from, not by
// the "Infinity" the file never wrote.
TEST(SvgImportConvert, AnOverflowNamesItsAttribute) {
  // The message has to point at one attribute even where two numbers meet. In the cases below it
  // is the one with the larger number: 1e308 against a scale of 10 blames the path, and a scale of
  // 1e300 against 1e10 blames the transform.
  struct Case {
    XmlNode root;
    std::string message;
  };
  // Most of these numbers fit in a double by themselves, and the result is what overflows. The
  // rect reaches from 1e308 to 2.5e308, past the largest double of about 1.8e308. The viewBox
  // differs, since 1e400 cannot be held even as it is read.
  const std::vector<Case> cases{
      {svg({el("g", {{"transform", "scale(10)"}}, {el("path", {{"d", "M0 0 L1e308 0"}})})}),
       "not a finite number from the d of a <path>: M0 0 L1e308 0"},
      {svg({el("g", {{"transform", "scale(1e300)"}}, {el("path", {{"d", "M0 0 L1e10 0"}})})}),
       "not a finite number from the transform of a <g>: scale(1e300)"},
      {svg({el("rect", {{"x", "1e308"}, {"width", "1.5e308"}, {"height", "1"}})}),
       "not a finite number from the width of a <rect>: 1.5e308"},
      {el("svg", {{"viewBox", "0 0 1e400 10"}}, {square()}),
       "not a finite number from the viewBox of an <svg>: 0 0 1e400 10"},
  };
  for (const Case& c : cases) {
    try {
      convert(c.root);
      // This line is reached only if nothing was thrown. An exception of another type is not
      // caught below and fails the test as well, so the type is checked along with the text.
      ADD_FAILURE() << "converted: " << c.message;
    } catch (const NumberOverflow& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Whether a matrix can be baked depends on the shape: a rect has no way to write a turned box,
// while a path can turn each of its points. Scales, moves and mirrors go into the numbers of the
// rects and circles here.
TEST(SvgImportConvert, TransformsAreBakedOrCarried) {
  // A rotated group around a rect: the rect keeps its coordinates and carries the rotation.
  GraphicDocument rect =
      convert(svg({el("g", {{"transform", "rotate(30)"}},
                      {el("rect", {{"x", "1"}, {"y", "2"}, {"width", "10"}, {"height", "5"}})})}));
  const Primitive& r = rect.scene.at(0);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.width, 10);
  // The cosine of 30 degrees is 0.866025, which rounds to 0.866 on the grid of 0.0001.
  EXPECT_EQ(r.transform, (Matrix{0.866, 0.5, -0.5, 0.866, 0, 0}));

  // The same around a path: the coordinates turn and no matrix is left.
  GraphicDocument path =
      convert(svg({el("g", {{"transform", "rotate(90)"}}, {el("path", {{"d", "M10 0 L20 0"}})})}));
  const Primitive& p = path.scene.at(0);
  // A turn by 90 degrees sends (x, y) to (-y, x), so (10, 0) becomes (0, 10) and (20, 0) becomes
  // (0, 20).
  EXPECT_EQ(p.coords, (std::vector<double>{0, 10, 0, 20}));
  EXPECT_EQ(p.transform, std::nullopt);

  // A scaled circle becomes a bigger ellipse whose stroke keeps its width.
  GraphicDocument circle = convert(svg({el(
      "g", {{"transform", "scale(2)"}},
      {el("circle",
          {{"cx", "3"}, {"cy", "4"}, {"r", "5"}, {"stroke", "red"}, {"stroke-width", "1"}})})}));
  const Primitive& c = circle.scene.at(0);
  EXPECT_EQ(c.role, "ellipse");
  // The centre (3, 4) doubles to (6, 8) and the radius 5 to 10 on both axes. The role is ellipse
  // even though the two radii are equal.
  EXPECT_EQ((std::vector<double>{*c.cx, *c.cy, *c.rx, *c.ry}), (std::vector<double>{6, 8, 10, 10}));
  EXPECT_EQ(styleOfOnly(circle).stroke->width, 1);

  // Nested transforms compose outer first; a mirror keeps the rect's box positive.
  GraphicDocument nested = convert(svg({el("g", {{"transform", "translate(50 0)"}},
                                           {el("g", {{"transform", "scale(-2 1)"}},
                                               {el("rect", {{"x", "1"},
                                                            {"y", "1"},
                                                            {"width", "4"},
                                                            {"height", "3"},
                                                            {"rx", "1"},
                                                            {"ry", "2"}})})})}));
  const Primitive& m = nested.scene.at(0);
  // The rect spans x 1 to 5. Scaling by -2 gives -10 to -2, and moving by 50 gives 40 to 48, so x
  // is 40 and the width is 8. The corner radii 1 and 2 are scaled by 2 and 1, which makes both 2,
  // and so one radius is enough.
  EXPECT_EQ((std::vector<double>{*m.x, *m.y, *m.width, *m.height, *m.radius}),
            (std::vector<double>{40, 1, 8, 3, 2}));
}

// Shapes that draw nothing are dropped without a refusal, and the three that remain keep the order
// of the file.
TEST(SvgImportConvert, ShapesAndWhenTheyDrawNothing) {
  GraphicDocument doc = convert(svg({
      el("polyline", {{"points", "0,0 10,10"}}),
      el("polyline", {{"points", "5 5"}}),
      el("polygon", {{"points", "0 0 10 0 10 10 7"}}),
      el("line", {{"x1", "1"}, {"y1", "2"}, {"x2", "1"}, {"y2", "2"}}),
      el("ellipse", {{"rx", "3"}, {"ry", "0"}}),
      el("rect", {{"width", "-5"}, {"height", "5"}}),
      el("rect", {{"width", "0.00004"}, {"height", "5"}}),
      el("path", {{"d", "junk 3 4"}}),
  }));
  // Five of the eight are dropped: the polyline of one point, the ellipse with ry 0, the rect of
  // negative width, the rect whose width of 0.00004 rounds to 0, and the path with no command in
  // it.
  ASSERT_EQ(doc.scene.size(), 3u);
  // A polyline of two points is written as a line, so x2 and y2 hold its second point.
  EXPECT_EQ(doc.scene[0].role, "line");
  EXPECT_EQ((std::vector<double>{*doc.scene[0].x2, *doc.scene[0].y2}),
            (std::vector<double>{10, 10}));
  EXPECT_EQ(doc.scene[1].role, "polygon");
  // The last 7 has no partner and is left out, while the points before it are kept.
  EXPECT_EQ(doc.scene[1].points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(doc.scene[2].role, "line");  // a line of no length is still a line
}

// A path with no commands is dropped quietly, but one whose first command is not a move is
// refused, even if a move comes later or the only command is a close.
TEST(SvgImportConvert, APathMustBeginWithAMove) {
  for (const std::string d : {"L1 1 M0 0", "Z M0 0", "z"}) {
    EXPECT_EQ(outcome(svg({el("path", {{"d", d}})})),
              "a path whose data does not begin with a move")
        << d;
  }
}

// Opacity is not multiplied down the tree. The nearest element that declares it decides, and the
// group's 0.5 reaches only the square that has none of its own.
TEST(SvgImportConvert, IdentifiersFollowDocumentOrderAndOpacityIsTheNearest) {
  GraphicDocument doc = convert(svg({
      square(),
      el("g", {{"opacity", "0.5"}},
         {square(), square({{"opacity", "1"}}), square({{"style", "opacity:2"}})}),
      square({{"opacity", "junk"}}),
  }));
  ASSERT_EQ(doc.scene.size(), 5u);
  std::vector<std::string> ids;
  for (const Primitive& p : doc.scene) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));
  // The counter ends one past the last identifier, so a shape added later cannot repeat one.
  EXPECT_EQ(doc.nextId, 6u);
  EXPECT_EQ(doc.scene[0].opacity, std::nullopt);
  EXPECT_EQ(doc.scene[1].opacity, 0.5);
  // The square's own 1 replaces the group's 0.5, and full opacity needs no entry.
  EXPECT_EQ(doc.scene[2].opacity, std::nullopt);
  EXPECT_EQ(doc.scene[3].opacity, 1);  // 2 is drawn as 1, the most an opacity can be
  // A value that is not a number counts as not declared.
  EXPECT_EQ(doc.scene[4].opacity, std::nullopt);
}

// The first text inherits its font and scale from the group, the second relies on defaults, and
// the last two draw nothing.
TEST(SvgImportConvert, TextRuns) {
  GraphicDocument doc = convert(svg({
      el("g", {{"font-family", "'Courier New', monospace"}, {"transform", "scale(2)"}},
         {el("text",
             {{"x", "1 5 9"},
              {"y", "2"},
              {"font-size", "10px"},
              {"text-anchor", "end"},
              {"font-weight", "600"},
              {"font-style", "oblique"},
              {"fill", "#010101"}},
             {chars(" Hello\n world ")})}),
      el("text", {{"font-weight", "500"}, {"text-anchor", "start"}}, {chars("x")}),
      el("text", {{"font-weight", "bold"}, {"font-size", "0"}}, {chars("gone")}),
      el("text", {}, {chars(" \n\t ")}),
  }));
  // The third text has a font size of 0 and the fourth holds only white space, so both are
  // dropped.
  ASSERT_EQ(doc.scene.size(), 2u);
  const Primitive& t = doc.scene[0];
  EXPECT_EQ(t.role, "text");
  // Only the first number of an x list is used. The scale of 2 then turns 1, 2 and the size of 10
  // into 2, 4 and 20.
  EXPECT_EQ((std::vector<double>{*t.x, *t.y, *t.size}), (std::vector<double>{2, 4, 20}));
  // White space around and inside the run is kept as it was written.
  EXPECT_EQ(t.content, " Hello\n world ");
  EXPECT_EQ(t.font, (std::vector<std::string>{"Courier New", "mono"}));
  EXPECT_EQ(t.anchor, "end");
  // The weight is a name and not a number: 600 gives bold here, and 500 gives medium below.
  EXPECT_EQ(t.weight, "bold");
  EXPECT_EQ(t.style, "italic");
  // On a text primitive, style holds the slant, so the name of the paint style is in styled
  // instead. Tests that look up a text's paint must read that member.
  ASSERT_TRUE(t.styled);
  EXPECT_EQ(doc.styles.at(*t.styled), (Style{FillSet{"#010101"}, std::nullopt}));
  const Primitive& plain = doc.scene[1];
  EXPECT_EQ(plain.size, 16);
  EXPECT_EQ(plain.font, (std::vector<std::string>{"sans"}));
  EXPECT_EQ(plain.weight, "medium");
  // An anchor of start is left out, just as if the attribute were absent.
  EXPECT_EQ(plain.anchor, std::nullopt);
  EXPECT_EQ(plain.style, std::nullopt);

  // The tspan is refused rather than joined to the text around it, because its place depends on
  // how wide the first run is set.
  EXPECT_EQ(outcome(svg({el("text", {}, {chars("a"), el("tspan", {}, {chars("b")})})})),
            "a <text> with nested runs, which is a layout computation this converter cannot "
            "resolve");
}

// The three images test the order of lookup: the xlink href serves when it is alone, a plain href
// wins over it, and an image with neither is dropped.
TEST(SvgImportConvert, ImagesKeepTheirSource) {
  const std::string xlink(XLINK_NAMESPACE);
  GraphicDocument doc = convert(svg({
      el("image", {{"href", "data:image/png;base64,AAAA", xlink}, {"width", "4"}, {"height", "3"}}),
      el("image", {{"href", "b.png"},
                   {"href", "ignored.png", xlink},
                   {"x", "1"},
                   {"width", "4"},
                   {"height", "3"}}),
      el("image", {{"width", "4"}, {"height", "3"}}),
  }));
  // Two images are left, so the missing source is not treated as an error.
  ASSERT_EQ(doc.scene.size(), 2u);
  EXPECT_EQ(doc.scene[0].source.str(), "data:image/png;base64,AAAA");
  EXPECT_EQ(doc.scene[1].source.str(), "b.png");
  EXPECT_EQ(doc.scene[1].x, 1);
}

// The outcome helper gives the text of a refusal, or the word converted when there was none, which
// lets one comparison check both.
TEST(SvgImportConvert, RefusedElementsAnywhereTheWalkMeetsThem) {
  struct Case {
    std::string tag;
    std::string message;
  };
  const std::vector<Case> cases{
      {"use", "a <use>, which is a reference this converter will not silently expand"},
      {"symbol", "a <symbol>, which is a reference this converter will not silently expand"},
      {"svg", "a nested <svg>, which is a coordinate space inside a coordinate space"},
      {"mask", "a <mask>, which this vocabulary has no primitive for"},
      {"clipPath", "a <clipPath>, which this vocabulary leaves out of v0"},
      {"filter", "a <filter>, which this vocabulary refuses as rasteriser behaviour"},
      {"pattern", "a <pattern>, which is a paint server that is itself a scene"},
      {"foreignObject", "a <foreignObject>, which is not artwork"},
      {"switch", "a <switch>, which is a choice made at render time"},
      {"script", "a <script>, which is not artwork"},
      {"marker", "a <marker>, which this converter does not know"},
      {"tspan", "a <tspan>, which this converter does not know"},
  };
  for (const Case& c : cases) {
    // The element is buried in an a and a g, so the walk has to go down through both before it can
    // refuse it. The square beside it gives the document something to draw, so the message cannot
    // be the one for an empty svg.
    EXPECT_EQ(outcome(svg({square(), el("a", {}, {el("g", {}, {el(c.tag)})})})), c.message);
    // Inside an ignored element it is never met.
    EXPECT_EQ(outcome(svg({square(), el("defs", {}, {el(c.tag)})})), "converted") << c.tag;
  }
  // Every name in this list must be passed over together with its children. The use placed inside
  // is what would be refused if one of them were walked.
  for (const std::string ignored :
       {"defs", "style", "metadata", "title", "desc", "linearGradient", "radialGradient", "stop",
        "animate", "animateTransform", "animateMotion", "set"}) {
    EXPECT_EQ(outcome(svg({square(), el(ignored, {}, {el("use")})})), "converted") << ignored;
  }
}

// A property is refused wherever it can be declared: on the shape, in a group's style, on the
// root, or through a class rule. Missing one of these routes would drop a mask or clip without a
// word and change the picture.
TEST(SvgImportConvert, RefusedPropertiesOnAnyElementAsAttributeOrDeclaration) {
  struct Case {
    std::string property;
    std::string message;
  };
  const std::vector<Case> cases{
      {"marker-start", "a marker, which this converter does not carry yet"},
      {"marker-mid", "a marker, which this converter does not carry yet"},
      {"marker-end", "a marker, which this converter does not carry yet"},
      {"mask", "a mask, which this vocabulary has no primitive for"},
      {"filter", "a filter, which this vocabulary refuses as rasteriser behaviour"},
      {"clip-path", "a clip path, which this vocabulary leaves out of v0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(svg({square({{c.property, "url(#x)"}})})), c.message) << c.property;
    EXPECT_EQ(outcome(svg({el("g", {{"style", c.property + ": url(#x)"}}, {square()})})),
              c.message);
    EXPECT_EQ(outcome(svg({square()}, {{c.property, "url(#x)"}})), c.message);
    // The sheet alone does no harm; the refusal comes when an element uses the class.
    const XmlNode sheet = el("style", {}, {chars(".c{" + c.property + ":url(#x)}")});
    EXPECT_EQ(outcome(svg({sheet, square({{"class", "c"}})})), c.message);
    // A value of none asks for nothing, so it passes, also with spaces around it.
    EXPECT_EQ(outcome(svg({el("g", {{c.property, " none "}},
                              {square({{"style", c.property + ":none"}})})})),
              "converted")
        << c.property;
  }
  // A marker shorthand, display and visibility are carried along and read for nothing else.
  EXPECT_EQ(outcome(svg({square({{"style", "marker:none;display:inline;visibility:visible"}})})),
            "converted");
}

// The two ways of hiding differ. Under display none the whole subtree is skipped, so the use in it
// is never met, while a child may undo an inherited visibility of hidden.
TEST(SvgImportConvert, HiddenElementsAreNotDrawn) {
  GraphicDocument doc = convert(svg({
      el("g", {{"style", "display:none"}}, {square(), el("use")}),
      el("g", {{"visibility", "hidden"}}, {square(), square({{"visibility", "visible"}})}),
      square({{"display", "none"}, {"clip-path", "url(#c)"}}),
  }));
  // Only the square that turns itself visible again is drawn. The last square also shows that
  // display is looked at before the clip path, which would otherwise be refused.
  ASSERT_EQ(doc.scene.size(), 1u);
  // Hidden shapes use up no identifiers, so the first one drawn is still a1.
  EXPECT_EQ(doc.scene[0].id, "a1");
}

}  // namespace
}  // namespace nestrel::svgimport
