/*
 * Checks the complete text that toSVG() writes for a document, so each expected string fixes the
 * order of elements and attributes, the escaping and the number format together. Every test starts
 * from blankDocument() and changes only what it is about. The cases go from plain documents
 * through coordinate spaces and gradients to failures, where toSVG() must throw and not return
 * part of a file.
 */
#include "svg/standalone.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support.h"
#include "svg/render_error.h"

namespace nestrel {
namespace {

using svgtest::blankDocument;

// The start shared by every expected file. It ends in a space because the viewBox attribute
// follows directly.
const std::string OPEN = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";

TEST(SvgStandalone, TheWorkedExample) {
  GraphicDocument doc = blankDocument();
  doc.styles["s-o"] = svgtest::outline();
  Primitive r = svgtest::rect("a1", 10, 20, 100, 50);
  r.style = "s-o";
  doc.scene.push_back(r);
  EXPECT_EQ(toSVG(doc), OPEN +
                            "viewBox=\"0 0 960 600\" width=\"960\" height=\"600\">"
                            "<title>Untitled</title><g><rect x=\"10\" y=\"20\" width=\"100\" "
                            "height=\"50\" data-id=\"a1\" fill=\"none\" stroke=\"#e5484d\" "
                            "stroke-width=\"3\" stroke-linecap=\"butt\" "
                            "stroke-linejoin=\"miter\"/></g></svg>");
}

// An empty title leaves out the title element altogether, and the root group is written even when
// it has nothing in it. Other tests clear the title to keep their expected text short.
TEST(SvgStandalone, AnEmptyUntitledDocumentIsAnEmptyRootGroup) {
  GraphicDocument doc = blankDocument();
  doc.title = "";
  EXPECT_EQ(toSVG(doc), OPEN + "viewBox=\"0 0 960 600\" width=\"960\" height=\"600\"><g/></svg>");
}

// An upward axis is drawn by flipping y about the middle of the space, so the last matrix number
// is twice the origin's y plus the height. With origin y -50 and height 100 that is -100 + 100 =
// 0; with origin 0 and height 600 it is 600. An absent origin counts as 0,0, and a downward axis
// needs no transform even when the origin is set.
TEST(SvgStandalone, SpacesWithAnOriginOrAnUpwardYAxis) {
  struct Case {
    std::optional<Point> origin;
    double height;
    std::string yAxis;
    std::string opening;
  };
  const std::vector<Case> cases{
      {Point{0, -50}, 100, "up",
       "viewBox=\"0 -50 960 100\" width=\"960\" height=\"100\">"
       "<g transform=\"matrix(1 0 0 -1 0 0)\"/>"},
      {Point{0, 0}, 600, "up",
       "viewBox=\"0 0 960 600\" width=\"960\" height=\"600\">"
       "<g transform=\"matrix(1 0 0 -1 0 600)\"/>"},
      {std::nullopt, 600, "up",
       "viewBox=\"0 0 960 600\" width=\"960\" height=\"600\">"
       "<g transform=\"matrix(1 0 0 -1 0 600)\"/>"},
      {Point{-12.5, 7.25}, 33.3333, "down",
       "viewBox=\"-12.5 7.25 960 33.3333\" width=\"960\" height=\"33.3333\"><g/>"},
  };
  for (const Case& c : cases) {
    GraphicDocument doc = blankDocument();
    doc.title = "";
    doc.space.origin = c.origin;
    doc.space.height = c.height;
    doc.space.yAxis = c.yAxis;
    EXPECT_EQ(toSVG(doc), OPEN + c.opening + "</svg>");
  }
}

TEST(SvgStandalone, GradientsComeFirstThenTheTitleThenTheArt) {
  GraphicDocument doc = blankDocument();
  doc.title = "Q&A <draft>";
  // Only the middle stop has an opacity, so only it gets a stop-opacity attribute; the others must
  // not gain a default one.
  doc.ramps["r-1"] = {RampStop{0, "#000000"}, RampStop{0.5, "#ff0000", 0.25},
                      RampStop{1, "#ffffff"}};
  // With no units given the gradient is written with objectBoundingBox, and without a spread or
  // transform those attributes are left out. The radial server below sets all three.
  doc.paints["p-lin"] = PaintServer{"linear", Reference{"ramps.r-1"}, Point{0, 0}, Point{1, 0}};
  PaintServer radial{"radial", Reference{"ramps.r-1"}};
  radial.centre = Point{50, 40};
  radial.radius = 20;
  radial.focus = Point{45, 35};
  radial.units = "user";
  radial.spread = "reflect";
  radial.transform = Matrix{2, 0, 0, 2, 0, 0};
  doc.paints["p-rad"] = radial;
  // This ramp does not exist, so the server gets no gradient in defs, yet the rect that uses it
  // still names it in its fill.
  doc.paints["p-lost"] = PaintServer{"linear", Reference{"ramps.r-gone"}, Point{0, 0}, Point{1, 1}};
  Primitive r = svgtest::rect("a1", 0, 0, 10, 10);
  r.fill = FillSet{Reference{"paints.p-lost"}};
  r.stroke = StrokeSet{Reference{"paints.p-rad"}, 1};
  doc.scene.push_back(r);

  const std::string stops =
      "<stop offset=\"0\" stop-color=\"#000000\"/>"
      "<stop offset=\"0.5\" stop-color=\"#ff0000\" stop-opacity=\"0.25\"/>"
      "<stop offset=\"1\" stop-color=\"#ffffff\"/>";
  EXPECT_EQ(toSVG(doc),
            OPEN + "viewBox=\"0 0 960 600\" width=\"960\" height=\"600\"><defs>" +
                "<linearGradient id=\"p-lin\" gradientUnits=\"objectBoundingBox\" x1=\"0\" "
                "y1=\"0\" x2=\"1\" y2=\"0\">" +
                stops +
                "</linearGradient>"
                "<radialGradient id=\"p-rad\" gradientUnits=\"userSpaceOnUse\" "
                "spreadMethod=\"reflect\" gradientTransform=\"matrix(2 0 0 2 0 0)\" cx=\"50\" "
                "cy=\"40\" r=\"20\" fx=\"45\" fy=\"35\">" +
                stops +
                "</radialGradient></defs><title>Q&amp;A &lt;draft&gt;</title><g>"
                // The fill keeps naming its server although the server's ramp is missing.
                "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" data-id=\"a1\" "
                "fill=\"url(#p-lost)\" stroke=\"url(#p-rad)\" stroke-width=\"1\" "
                "stroke-linecap=\"butt\" stroke-linejoin=\"miter\"/></g></svg>");
}

// The defs element depends on the document having paint servers, not on any of them being written.
// Here the only server is dropped for its unknown ramp and an empty defs remains, while a document
// without servers has none.
TEST(SvgStandalone, DefsStayWhenEveryServerWasLeftOut) {
  GraphicDocument doc = blankDocument();
  doc.title = "";
  doc.paints["p-1"] = PaintServer{"linear", Reference{"ramps.none"}, Point{0, 0}, Point{1, 0}};
  EXPECT_EQ(toSVG(doc), OPEN +
                            "viewBox=\"0 0 960 600\" width=\"960\" height=\"600\"><defs/><g/>"
                            "</svg>");
}

// The first rect is valid, so the throw shows that one bad primitive fails the whole file.
TEST(SvgStandalone, FailsWholeWithTheDrawingsMessage) {
  GraphicDocument doc = blankDocument();
  doc.scene.push_back(svgtest::rect("a1", 0, 0, 1, 1));
  doc.scene.push_back(svgtest::path("a2", {"move", "hop"}, {0, 0}));
  try {
    toSVG(doc);
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "unknown path opcode: hop");
  }
  // Each step removes the previous cause of failure before adding the next: the NaN width replaces
  // the bad path, then that rect is removed so that only the infinite width of the space is left
  // to fail.
  doc.scene[1] = svgtest::rect("a2", 0, 0, std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_THROW(toSVG(doc), std::range_error);
  doc.scene.pop_back();
  doc.space.width = std::numeric_limits<double>::infinity();
  EXPECT_THROW(toSVG(doc), std::range_error);
}

}  // namespace
}  // namespace nestrel
