/*
 * Checks the drawing of a document onto two layers: visible art and an optional hit layer of
 * invisible, widened copies that catch the pointer. render takes the scene in order, replaces the
 * children of both layers, and gives each copy the same data-id and transform as its original. The
 * hit stroke is the drawn width plus a tolerance on each side, which shrinks as the zoom grows and
 * is larger when the last argument is true. Groups nest on both layers, and a failure partway
 * leaves the earlier primitives in place.
 */
#include "svg/render.h"

#include <gtest/gtest.h>

#include "support.h"
#include "svg/render_error.h"

namespace nestrel {
namespace {

using svgtest::blankDocument;
using svgtest::describe;

// The worked example's document: one outlined rectangle.
GraphicDocument outlinedRect() {
  // The stroke comes through the style table, not from the primitive, so drawing this also
  // exercises the lookup. Its width of 3 is the base for the hit widths below.
  GraphicDocument doc = blankDocument();
  doc.styles["s-o"] = svgtest::outline();
  Primitive r = svgtest::rect("a1", 10, 20, 100, 50);
  r.style = "s-o";
  doc.scene.push_back(r);
  return doc;
}

// With the default arguments the tolerance is 6 on each side, so the hit stroke is 3 + 2 * 6 = 15.
// The copy is painted black and hidden by opacity 0, because SVG by default lets a painted shape
// catch the pointer whatever its opacity, while a fill of none catches nothing.
TEST(SvgRender, TheWorkedRectangleOnBothLayers) {
  const GraphicDocument doc = outlinedRect();
  Element art{"g"}, hit{"g"};
  render(doc, art, &hit);
  ASSERT_EQ(art.children.size(), 1u);
  EXPECT_EQ(describe(art.children[0]),
            "rect x=10 y=20 width=100 height=50 data-id=a1 fill=none stroke=#e5484d "
            "stroke-width=3 stroke-linecap=butt stroke-linejoin=miter");
  ASSERT_EQ(hit.children.size(), 1u);
  EXPECT_EQ(describe(hit.children[0]),
            "rect x=10 y=20 width=100 height=50 data-id=a1 fill=black stroke=black "
            "stroke-width=15 stroke-linecap=round stroke-linejoin=round opacity=0");
}

// The five primitives differ in what may be grabbed: an open path just along its line, a closed
// path, a box or text also inside.
TEST(SvgRender, HitWidthsFollowZoomAndPointerAndNeverDash) {
  GraphicDocument doc = blankDocument();
  Style dashed = svgtest::outline();
  dashed.stroke->dash = std::vector<double>{2, 2};
  doc.styles["s-d"] = dashed;
  doc.styles["s-f"] = Style{FillSet{std::string("#000000")}, std::nullopt};
  Primitive stroked = svgtest::path("a1", {"move", "line"}, {0, 0, 10, 10});
  stroked.style = "s-d";
  Primitive run = svgtest::textRun("a2", "note");
  run.styled = "s-f";
  Primitive open = svgtest::path("a3", {"move", "line"}, {0, 0, 5, 5});
  Primitive filled = svgtest::path("a4", {"move", "line", "line", "close"}, {0, 0, 5, 0, 0, 5});
  filled.style = "s-f";
  Primitive emptyBox = svgtest::rect("a5", 0, 0, 5, 5);
  emptyBox.style = "s-missing";
  doc.scene = {stroked, run, open, filled, emptyBox};

  Element art{"g"}, hit{"g"};
  render(doc, art, &hit, 2, true);  // tolerance 14 / 2 = 7 on each side
  // Stops here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(hit.children.size(), 5u);
  const auto& h = hit.children;
  // The outline is 3 wide, so 3 + 2 * 7 = 17. The text run has no stroke and gets the tolerance
  // alone, 2 * 7 = 14.
  EXPECT_EQ(h[0].get("stroke-width"), "17");
  EXPECT_EQ(h[0].get("fill"), "none");
  // Dashes are left out of the hit copy because the gaps between them would not catch the pointer.
  EXPECT_FALSE(h[0].has("stroke-dasharray"));
  EXPECT_EQ(h[1].get("stroke-width"), "14");
  EXPECT_EQ(h[1].get("fill"), "black");
  EXPECT_EQ(h[2].get("fill"), "none");
  EXPECT_EQ(h[3].get("fill"), "black");
  EXPECT_EQ(h[4].get("fill"), "black");  // a closed role is grabbable inside, painted or not
  EXPECT_EQ(art.children[0].get("stroke-dasharray"), "2 2");
  // A style the table does not hold draws unpainted, not black.
  EXPECT_EQ(describe(art.children[4]),
            "rect x=0 y=0 width=5 height=5 data-id=a5 fill=none stroke=none");

  // Zooming out widens the target in document units, here to 3 + 2 * 12 = 27, so it stays the same
  // size on screen.
  render(doc, art, &hit, 0.5, false);  // 6 / 0.5 = 12
  EXPECT_EQ(hit.children[0].get("stroke-width"), "27");
  render(doc, art, &hit, 3, false);  // 6 / 3 = 2, then 3 + 4; unrounded widths go through fmt
  EXPECT_EQ(hit.children[0].get("stroke-width"), "7");
  // The unstroked run gets 2 * 6 / 7 = 1.714285..., written with four decimals.
  render(doc, art, &hit, 7, false);
  EXPECT_EQ(hit.children[1].get("stroke-width"), "1.7143");
}

// Both layers need the same transform, or the pointer target would drift from the visible shape.
// The primitive's opacity of 0.5 goes to the art alone; the hit copy keeps its 0.
TEST(SvgRender, MatrixComesAfterTheIdAndBeforeThePaint) {
  GraphicDocument doc = outlinedRect();
  doc.scene[0].transform = Matrix{0.7071, 0.7071, -0.7071, 0.7071, 12, -3.5};
  doc.scene[0].opacity = 0.5;
  Element art{"g"}, hit{"g"};
  render(doc, art, &hit);
  EXPECT_EQ(describe(art.children[0]),
            "rect x=10 y=20 width=100 height=50 data-id=a1 "
            "transform=matrix(0.7071 0.7071 -0.7071 0.7071 12 -3.5) fill=none stroke=#e5484d "
            "stroke-width=3 stroke-linecap=butt stroke-linejoin=miter opacity=0.5");
  EXPECT_EQ(hit.children[0].get("transform"), "matrix(0.7071 0.7071 -0.7071 0.7071 12 -3.5)");
  EXPECT_EQ(hit.children[0].get("opacity"), "0");
}

// Children keep their own coordinates and rely on the group's transform, so it has to appear on
// both layers. On a group the transform is written before the id, the reverse of the order on a
// single shape.
TEST(SvgRender, GroupsHoldTheirChildrenAndNoPaint) {
  GraphicDocument doc = blankDocument();
  doc.styles["s-o"] = svgtest::outline();
  Primitive shaft;
  shaft.role = "line";
  shaft.id = "a2";
  shaft.x1 = 0, shaft.y1 = 0, shaft.x2 = 50, shaft.y2 = 0;
  shaft.style = "s-o";
  Primitive head;
  head.role = "polygon";
  head.id = "a3";
  head.points = {{50, -6}, {62, 0}, {50, 6}};
  Primitive arrow;
  arrow.role = "group";
  arrow.id = "a1";
  arrow.transform = Matrix{1, 0, 0, 1, 5, 5};
  arrow.opacity = 0.5;
  arrow.style = "s-o";  // only a document from elsewhere carries this; a group is never painted
  arrow.children = {shaft, head};
  doc.scene = {arrow};

  Element art{"g"}, hit{"g"};
  render(doc, art, &hit);
  const Element& g = art.children.at(0);
  EXPECT_EQ(describe(g), "g transform=matrix(1 0 0 1 5 5) data-id=a1 opacity=0.5");
  ASSERT_EQ(g.children.size(), 2u);
  EXPECT_EQ(g.children[0].get("data-id"), "a2");
  EXPECT_EQ(g.children[0].get("stroke"), "#e5484d");
  EXPECT_EQ(g.children[1].get("data-id"), "a3");
  EXPECT_EQ(g.children[1].get("fill"), "none");

  // The group's opacity is dropped here, since each hit child already carries its own 0. The head
  // has no style, so its art fill is none, yet as a closed polygon it is filled black for the
  // pointer.
  const Element& hg = hit.children.at(0);
  EXPECT_EQ(describe(hg), "g transform=matrix(1 0 0 1 5 5) data-id=a1");
  EXPECT_EQ(hg.children.at(0).get("stroke-width"), "15");
  EXPECT_EQ(hg.children.at(1).get("fill"), "black");
}

// Rendering twice shows that old children are replaced, not added to. The gradient definitions
// come first in the art, and they are written although nothing in the scene uses p-1.
TEST(SvgRender, ReplacesLayerContentsAndKeepsTheLayersOwnAttributes) {
  GraphicDocument doc = outlinedRect();
  doc.ramps["r-1"] = {RampStop{0, "#000000"}, RampStop{1, "#ffffff"}};
  doc.paints["p-1"] = PaintServer{"linear", Reference{"ramps.r-1"}, Point{0, 0}, Point{1, 0}};
  Element art{"g"}, hit{"g"};
  art.set("transform", "matrix(1 0 0 -1 0 600)");
  art.append(Element{"circle"});
  hit.append(Element{"circle"});
  render(doc, art, &hit);
  render(doc, art, &hit);
  EXPECT_EQ(art.get("transform"), "matrix(1 0 0 -1 0 600)");
  ASSERT_EQ(art.children.size(), 2u);
  EXPECT_EQ(art.children[0].name, "defs");
  EXPECT_EQ(art.children[1].get("data-id"), "a1");
  ASSERT_EQ(hit.children.size(), 1u);  // the hit layer needs no gradients
  EXPECT_EQ(hit.children[0].get("data-id"), "a1");

  // A preview layer is drawn without a hit layer.
  Element ghost{"g"};
  // The two children are the definitions and the rectangle, as on the art layer.
  render(doc, ghost);
  EXPECT_EQ(ghost.children.size(), 2u);
}

// The primitives are drawn one after another with no rollback: a1 stays on both layers, the
// unknown role leaves nothing on either, and a3 is never reached.
TEST(SvgRender, AFailureLeavesWhatWasDrawnBeforeIt) {
  GraphicDocument doc = outlinedRect();
  Primitive odd;
  odd.role = "star";
  odd.id = "a2";
  doc.scene.push_back(odd);
  doc.scene.push_back(svgtest::rect("a3", 0, 0, 1, 1));
  Element art{"g"}, hit{"g"};
  try {
    render(doc, art, &hit);
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "a primitive of role star is not one of the nine");
  }
  ASSERT_EQ(art.children.size(), 1u);
  EXPECT_EQ(art.children[0].get("data-id"), "a1");
  ASSERT_EQ(hit.children.size(), 1u);
}

// The 65536-character payload would be costly to copy for each layer, so both href attributes have
// to hold the same source object. Comparing identities shows this, where comparing text would also
// accept a copy.
TEST(SvgRender, TheBackdropIsSharedNotCopied) {
  GraphicDocument doc = blankDocument();
  Primitive backdrop;
  backdrop.role = "image";
  backdrop.id = "a1";
  backdrop.x = 0, backdrop.y = 0, backdrop.width = 960, backdrop.height = 600;
  backdrop.source = ImageSource("data:image/png;base64," + std::string(1 << 16, 'Q'));
  doc.scene = {backdrop};
  Element art{"g"}, hit{"g"};
  render(doc, art, &hit);
  for (const Element* layer : {&art, &hit}) {
    // get_if gives null when the attribute holds another kind of value, such as plain text, and
    // the assertion stops the test before that pointer is used.
    const auto* held = std::get_if<ImageSource>(&layer->children.at(0).find("href")->value);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->identity(), backdrop.source.identity());
  }
}

}  // namespace
}  // namespace nestrel
