// Gradients to paint servers and ramps named by their content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.h"
#include "svg/import_convert.h"

namespace nestrel::svgimport {
namespace {

using svgimporttest::Attr;
using svgimporttest::chars;
using svgimporttest::el;
using svgimporttest::svg;

using svgimporttest::outcome;

// Builds a stop with its offset and colour as attributes; more is for what a single test adds,
// such as a style or an opacity.
XmlNode stop(std::string offset, std::string colour, std::vector<Attr> more = {}) {
  more.insert(more.begin(), {{"offset", std::move(offset)}, {"stop-color", std::move(colour)}});
  return el("stop", std::move(more));
}

// Every gradient made here has the same two stops and so leads to the same ramp. Tests vary the
// geometry through the attributes to get servers that differ.
XmlNode redToBlue(std::string id, std::vector<Attr> attributes = {}) {
  attributes.insert(attributes.begin(), {"id", std::move(id)});
  return el("linearGradient", std::move(attributes), {stop("0", "#ff0000"), stop("1", "#0000ff")});
}

// The rect has a size so that it is drawn; with its fill it is the usual way for these tests to
// put a gradient to use.
XmlNode painted(std::string fill, std::vector<Attr> more = {}) {
  more.insert(more.begin(), {{"width", "10"}, {"height", "10"}, {"fill", std::move(fill)}});
  return el("rect", std::move(more));
}

// The document must hold a server and must outlive the reference returned, which points into its
// map. The count is checked here so that begin() cannot pick one of several unnoticed.
const PaintServer& onlyServer(const GraphicDocument& doc) {
  EXPECT_EQ(doc.paints.size(), 1u);
  return doc.paints.begin()->second;
}

// The names are worked out from content, so the id g appears in neither of them. They are written
// out in full to pin the naming: a change in how the content is put into text or hashed would
// rename the entries and fail here.
TEST(SvgImportPaint, TheWorkedNames) {
  GraphicDocument doc = convert(svg({el("defs", {}, {redToBlue("g")}), painted("url(#g)")}));
  ASSERT_EQ(doc.ramps.size(), 1u);
  EXPECT_EQ(doc.ramps.begin()->first, "r-ca56f724");
  EXPECT_EQ(doc.ramps.begin()->second,
            (std::vector<RampStop>{{0, "#ff0000", std::nullopt}, {1, "#0000ff", std::nullopt}}));
  ASSERT_EQ(doc.paints.size(), 1u);
  EXPECT_EQ(doc.paints.begin()->first, "p-e648de98");
  const PaintServer& server = doc.paints.begin()->second;
  EXPECT_EQ(server.kind, "linear");
  // The server refers to its ramp by a path into the document, the table's name followed by the
  // key checked above.
  EXPECT_EQ(server.ramp.target, "ramps.r-ca56f724");
  EXPECT_EQ(server.from, (Point{0, 0}));
  // No coordinates are given, so the gradient runs along the default line from (0, 0) to (1, 0),
  // counted in parts of the shape's box.
  EXPECT_EQ(server.to, (Point{1, 0}));
  EXPECT_EQ(server.units, "bounding-box");
  const Style& style = doc.styles.at(*doc.scene.at(0).style);
  EXPECT_EQ(style.fill->paint, Paint{Reference{"paints.p-e648de98"}});
}

// Because names follow content, equal entries fall together by themselves, and what differs
// decides how many there are.
TEST(SvgImportPaint, SharingServersAndRamps) {
  // Two gradients with equal stops: one ramp, two servers.
  GraphicDocument two = convert(svg({redToBlue("a"), redToBlue("b", {{"x2", "0"}, {"y2", "1"}}),
                                     painted("url(#a)"), painted("url(#b)")}));
  // The second gradient runs down instead of across, which changes the server but not the stops.
  EXPECT_EQ(two.ramps.size(), 1u);
  EXPECT_EQ(two.paints.size(), 2u);
  // One gradient used by many elements, fill and stroke: one server.
  GraphicDocument one = convert(
      svg({redToBlue("a"), painted("url(#a)"), painted("url('#a')", {{"stroke", "url(#a)"}}),
           el("g", {{"transform", "translate(5)"}}, {painted("url(#a)")})}));
  // The group's translate does not make a second server: a gradient on the bounding box moves with
  // the shape and needs no matrix of its own.
  EXPECT_EQ(one.paints.size(), 1u);
  EXPECT_EQ(one.scene.size(), 3u);
}

// The first gradient sets nearly everything and the second nothing, so the two halves check the
// values read and the defaults.
TEST(SvgImportPaint, RadialGeometryUnitsSpreadAndTransform) {
  GraphicDocument doc =
      convert(svg({el("radialGradient",
                      {{"id", "r"},
                       {"cx", "20"},
                       {"cy", "30"},
                       {"r", "40"},
                       {"fx", "25"},
                       {"gradientUnits", "userSpaceOnUse"},
                       {"spreadMethod", "reflect"},
                       {"gradientTransform", "translate(1 2)"}},
                      {stop("0", "red"), stop("50%", "#fff", {{"style", "stop-opacity:.5"}})}),
                   painted("url(#r)")}));
  const PaintServer& s = onlyServer(doc);
  EXPECT_EQ(s.kind, "radial");
  EXPECT_EQ(s.centre, (Point{20, 30}));
  EXPECT_EQ(s.radius, 40);
  EXPECT_EQ(s.focus, (Point{25, 30}));  // fy defaults to cy
  EXPECT_EQ(s.units, "user");
  EXPECT_EQ(s.spread, "reflect");
  // translate(1 2) is the identity in the first four numbers, with the move in the last two.
  EXPECT_EQ(s.transform, (Matrix{1, 0, 0, 1, 1, 2}));
  // The offset 50% is stored as 0.5. The opacity comes from the style attribute, and the first
  // stop, which declares none, has none written.
  EXPECT_EQ(doc.ramps.begin()->second,
            (std::vector<RampStop>{{0, "#ff0000", std::nullopt}, {0.5, "#ffffff", 0.5}}));

  GraphicDocument plain =
      convert(svg({el("radialGradient", {{"id", "r"}}, {stop("0", "red")}), painted("url(#r)")}));
  const PaintServer& d = onlyServer(plain);
  EXPECT_EQ(d.centre, (Point{0.5, 0.5}));
  EXPECT_EQ(d.radius, 0.5);
  // With neither fx nor fy there is no focus at all, rather than a copy of the centre.
  EXPECT_EQ(d.focus, std::nullopt);
  EXPECT_EQ(d.spread, std::nullopt);
  EXPECT_EQ(d.transform, std::nullopt);
}

// Each attribute is taken from the nearest gradient on the chain that declares it. Both forms of
// href are followed, the xlink one on mid and the plain one on top.
TEST(SvgImportPaint, HrefChainsLendAttributesAndStops) {
  const std::string xlink(XLINK_NAMESPACE);
  // Stops on one gradient, geometry on another that points at it, the usual editor layout.
  GraphicDocument doc =
      convert(svg({el("linearGradient", {{"id", "stops"}, {"x1", "0.25"}},
                      {stop("0", "red"), stop("1", "blue")}),
                   el("linearGradient", {{"id", "mid"}, {"href", "#stops", xlink}, {"y2", "1"}}),
                   el("linearGradient", {{"id", "top"}, {"href", "#mid"}, {"x2", "0"}}),
                   painted("url(#top)")}));
  const PaintServer& s = onlyServer(doc);
  // Traced through the chain: x1 is 0.25 from stops, y2 is 1 from mid, x2 is 0 from top, and y1 is
  // declared nowhere and so is 0.
  EXPECT_EQ(s.from, (Point{0.25, 0}));
  EXPECT_EQ(s.to, (Point{0, 1}));
  // The colours red and blue normalise to the same hex as in TheWorkedNames, so the ramp has the
  // same name.
  EXPECT_EQ(s.ramp.target, "ramps.r-ca56f724");

  // A loop ends the chain instead of running forever; with no stops on it, it is refused.
  EXPECT_EQ(outcome(svg({el("linearGradient", {{"id", "a"}, {"href", "#b"}}),
                         el("linearGradient", {{"id", "b"}, {"href", "#a"}}), painted("url(#a)")})),
            "a gradient with no stops");
}

TEST(SvgImportPaint, Refusals) {
  struct Case {
    XmlNode root;
    std::string message;
  };
  // In the fourth case, 50% is read as 0.5, which falls back behind 0.6. Stops out of order are
  // refused and not sorted or moved up.
  const std::vector<Case> cases{
      {svg({painted("url(#nowhere)")}), "a paint server that is not declared: nowhere"},
      {svg({el("linearGradient", {{"id", "g"}}), painted("url(#g)")}), "a gradient with no stops"},
      {svg({el("linearGradient", {{"id", "g"}}, {stop("0", "url(#h)")}), painted("url(#g)")}),
       "a gradient stop whose colour is not a literal"},
      {svg({el("linearGradient", {{"id", "g"}}, {stop("0.6", "red"), stop("50%", "blue")}),
            painted("url(#g)")}),
       "a gradient whose stops do not increase"},
      {svg({redToBlue("g", {{"spreadMethod", "mirror"}}), painted("url(#g)")}),
       "a spreadMethod this converter does not know: mirror"},
      // Ids keep their case.
      {svg({redToBlue("SVGID_1_"), painted("url(#svgid_1_)")}),
       "a paint server that is not declared: svgid_1_"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.root), c.message);
  // The same gradient with the id spelled as declared must convert, which shows that the case of
  // the letters alone caused the refusal above.
  EXPECT_EQ(outcome(svg({redToBlue("SVGID_1_"), painted("url(#SVGID_1_)")})), "converted");
}

// The first rect has a fill but no size, so it is not drawn, yet its fill still adds the server. A
// document may therefore hold a paint that no drawn shape uses.
TEST(SvgImportPaint, AServerNamedByAShapeThatDrawsNothingStays) {
  GraphicDocument doc =
      convert(svg({redToBlue("g"), el("rect", {{"fill", "url(#g)"}}), painted("red")}));
  EXPECT_EQ(doc.scene.size(), 1u);
  EXPECT_EQ(doc.paints.size(), 1u);
}

// The first stop declares its colour twice and has no offset; the second has an offset past the
// end and no colour.
TEST(SvgImportPaint, StopsReadTheirStyleBeforeTheirAttributes) {
  GraphicDocument doc = convert(
      svg({el("linearGradient", {{"id", "g"}},
              {el("stop",
                  {{"stop-color", "red"}, {"style", "stop-color: #00ff00"}, {"stop-opacity", "2"}}),
               el("stop", {{"offset", "150%"}})}),
           painted("url(#g)")}));
  // The style's green wins over the red attribute, the missing offset is 0, and an opacity of 2 is
  // clamped to 1 but still written. In the second stop 150% is clamped to 1 and the colour falls
  // back to black, with no opacity.
  EXPECT_EQ(doc.ramps.begin()->second,
            (std::vector<RampStop>{{0, "#00ff00", 1}, {1, "#000000", std::nullopt}}));
}

// What counts is where the stop stands in the tree. The shape that uses the gradient lends it no
// colour.
TEST(SvgImportPaint, StopColoursResolveAsABrowserResolvesThem) {
  struct Case {
    XmlNode root;
    RampStop want;
    const char* why;
  };
  // Puts the gradient under a defs whose color is green. The rect that uses it stands outside, so
  // a green stop shows that the colour was inherited through the gradient's own parents.
  auto in = [](XmlNode gradient, std::vector<Attr> rootAttributes = {}) {
    return svg({el("defs", {{"color", "#00ff00"}}, {std::move(gradient)}), painted("url(#g)")},
               std::move(rootAttributes));
  };
  // In the transparent case the opacity is the colour's 0 times the declared stop-opacity of 1, so
  // the stop stays invisible.
  const std::vector<Case> cases{
      {in(el("linearGradient", {{"id", "g"}}, {stop("0", "currentColor")})),
       {0, "#00ff00", std::nullopt},
       "currentColor: the colour the stop inherits where it stands"},
      {in(el("linearGradient", {{"id", "g"}, {"color", "red"}},
             {stop("0", "currentColor", {{"color", "blue"}})})),
       {0, "#0000ff", std::nullopt},
       "the stop's own colour"},
      {svg({el("linearGradient", {{"id", "g"}}, {stop("0", "currentColor")}), painted("url(#g)")}),
       {0, "#000000", std::nullopt},
       "no colour anywhere: black"},
      {in(el("linearGradient", {{"id", "g"}, {"stop-color", "#ffff00"}}, {stop("0", "inherit")})),
       {0, "#ffff00", std::nullopt},
       "inherit: the gradient's stop-color"},
      {in(el("linearGradient", {{"id", "g"}}, {stop("0", "transparent", {{"stop-opacity", "1"}})})),
       {0, "#000000", 0},
       "transparent: black with no opacity"},
      {svg({el("style", {}, {chars(".s{stop-color:#ff00ff}")}),
            el("linearGradient", {{"id", "g"}}, {el("stop", {{"class", "s"}})}),
            painted("url(#g)")}),
       {0, "#ff00ff", std::nullopt},
       "from a class rule"},
  };
  for (const Case& c : cases) {
    const GraphicDocument doc = convert(c.root);
    // The check comes first because the next line takes whichever ramp begins the map.
    ASSERT_EQ(doc.ramps.size(), 1u) << c.why;
    EXPECT_EQ(doc.ramps.begin()->second, std::vector<RampStop>{c.want}) << c.why;
  }
}

// Each gradient of a chain is resolved once, however many shapes use however many of them.
TEST(SvgImportPaint, ALongChainUsedByManyShapes) {
  // Gradient i points at gradient i - 1, and only g0 has stops. Without reuse, the 400 shapes
  // would walk 1 + 2 + ... + 400 links, which is 80200, where 400 are enough.
  std::vector<XmlNode> children{redToBlue("g0")};
  for (int i = 1; i < 400; ++i) {
    children.push_back(el("linearGradient", {{"id", "g" + std::to_string(i)},
                                             {"href", "#g" + std::to_string(i - 1)}}));
  }
  // One shape for each gradient, so that every length of chain from 1 to 400 is asked for.
  for (int i = 0; i < 400; ++i) children.push_back(painted("url(#g" + std::to_string(i) + ")"));
  const GraphicDocument doc = convert(svg(std::move(children)));
  EXPECT_EQ(doc.scene.size(), 400u);
  EXPECT_EQ(doc.paints.size(), 1u);  // every one of them is the same server
  EXPECT_EQ(doc.ramps.size(), 1u);
}

// A gradient's coordinates live in the space of the element it paints; once that element's
// matrix is baked into its coordinates, the gradient has to move with them.
TEST(SvgImportPaint, GradientsFollowTheMatrixBakedIntoTheirShape) {
  // The gradient is in user space, so its line from 0 to 10 matches the path's own coordinates
  // before the group's matrix is applied.
  const XmlNode user = redToBlue("u", {{"gradientUnits", "userSpaceOnUse"}, {"x2", "10"}});
  GraphicDocument moved =
      convert(svg({user, el("g", {{"transform", "translate(5 6) scale(2)"}},
                            {el("path", {{"d", "M0 0 H10 V10 Z"}, {"fill", "url(#u)"}})})}));
  // The path's points were scaled by 2 and moved by (5, 6), so the same matrix is put on the
  // gradient. Without it the colours would stay at 0 to 10 while the path reaches from 5 to 25.
  EXPECT_EQ(onlyServer(moved).transform, (Matrix{2, 0, 0, 2, 5, 6}));
  EXPECT_EQ(onlyServer(moved).units, "user");

  // On the bounding box, a scale moves nothing, while a mirror flips the gradient with it.
  GraphicDocument scaled =
      convert(svg({redToBlue("b"), el("g", {{"transform", "scale(3)"}}, {painted("url(#b)")})}));
  EXPECT_EQ(onlyServer(scaled).transform, std::nullopt);
  GraphicDocument mirrored =
      convert(svg({redToBlue("b"), el("g", {{"transform", "scale(-1 1)"}}, {painted("url(#b)")})}));
  // Inside the box, which runs from 0 to 1, a mirror sends x to 1 - x: that is the factor -1 and
  // the move of 1.
  EXPECT_EQ(onlyServer(mirrored).transform, (Matrix{-1, 0, 0, 1, 1, 0}));

  // Under a turn the box itself turns, so the gradient is placed over the box the path had.
  GraphicDocument turned = convert(svg({redToBlue("b"), el("path", {{"d", "M2 0 C2 4 6 4 6 0 Z"},
                                                                    {"transform", "rotate(90)"},
                                                                    {"fill", "url(#b)"}})}));
  // A box drawn round the turned path would run along other axes, so the units change from the box
  // to user space and the old box goes into the matrix.
  const PaintServer& t = onlyServer(turned);
  EXPECT_EQ(t.units, "user");
  // The curve's box is x 2 to 6 and y 0 to 3, not to 4 where its control points reach.
  EXPECT_EQ(t.transform, (Matrix{0, 4, -3, 0, 0, 2}));

  // A carried matrix stays on the shape, which moves its paint too.
  GraphicDocument carried =
      convert(svg({user, el("g", {{"transform", "rotate(30)"}}, {painted("url(#u)")})}));
  // A matrix on the gradient as well would turn the paint twice.
  EXPECT_EQ(onlyServer(carried).transform, std::nullopt);
}

// The same sign means two things, chosen by gradientUnits: a part of the shape's box, or a part of
// the width or height of the viewBox.
TEST(SvgImportPaint, PercentagesAreOfTheBoxOrOfTheViewport) {
  GraphicDocument box =
      convert(svg({redToBlue("g", {{"x1", "50%"}, {"x2", "100%"}}), painted("url(#g)")}));
  EXPECT_EQ(onlyServer(box).from, (Point{0.5, 0}));
  EXPECT_EQ(onlyServer(box).to, (Point{1, 0}));
  GraphicDocument user = convert(
      el("svg", {{"viewBox", "0 0 200 100"}},
         {redToBlue("g", {{"gradientUnits", "userSpaceOnUse"}, {"x2", "50%"}, {"y2", "10%"}}),
          painted("url(#g)")}));
  // In user space 50% of the width of 200 is 100, and 10% of the height of 100 is 10. The viewBox
  // is wider than it is high so that mixing up the axes would show.
  EXPECT_EQ(onlyServer(user).to, (Point{100, 10}));
}

}  // namespace
}  // namespace nestrel::svgimport
