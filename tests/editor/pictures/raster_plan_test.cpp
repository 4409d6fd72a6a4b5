// The rasterised picture as layers: which entries the page draws from their pixels, where on the
// canvas they land, and that the marks between them keep their order.
#include "editor/pictures/raster_plan.h"

#include <gtest/gtest.h>

#include "geometry/transforms.h"
#include "model/scene.h"

namespace nestrel {
namespace {

const std::string PNG_SOURCE = "data:image/png;base64,iVBORw0KGgo=";

// The source is passed in because its form decides whether the picture becomes a layer of its own
// or stays in the SVG.
Primitive picture(std::string id, std::string source, double width, double height) {
  Primitive p;
  p.role = "image";
  p.id = std::move(id);
  p.source = ImageSource(std::move(source));
  p.x = 0, p.y = 0, p.width = width, p.height = height;
  return p;
}

Primitive mark(std::string id, double x) {
  Primitive p;
  p.role = "rect";
  p.id = std::move(id);
  p.x = x, p.y = 10, p.width = 20, p.height = 20;
  return p;
}

// The size defaults to 200 by 100, the same as the canvas most cases use, so one unit is one pixel
// unless a case changes it.
GraphicDocument documentOf(std::vector<Primitive> scene, double width = 200, double height = 100) {
  GraphicDocument doc = newDocument();
  doc.space.width = width;
  doc.space.height = height;
  doc.scene = std::move(scene);
  return doc;
}

// Each layer as "picture <id-less source prefix>" or "svg <ids in it>".
std::vector<std::string> shape(const std::vector<RasterLayer>& layers) {
  // Reduces the layers to short strings, so a case can state their kind, their order and which
  // marks each holds without comparing whole SVG texts.
  std::vector<std::string> out;
  for (const RasterLayer& layer : layers) {
    if (layer.picture) {
      out.push_back("picture");
      continue;
    }
    // Stays plain "svg" when the layer holds no ids, which is what the empty scene expects.
    std::string ids = "svg";
    for (std::size_t at = layer.svg.find("data-id=\""); at != std::string::npos;
         at = layer.svg.find("data-id=\"", at + 1)) {
      // The 9 is the length of data-id=" including the quote. For data-id="a2" found at 0, the id
      // starts at 9, the closing quote is at 11, and 11 - 9 leaves the two characters of a2.
      ids += " " + layer.svg.substr(at + 9, layer.svg.find('"', at + 9) - at - 9);
    }
    out.push_back(ids);
  }
  return out;
}

// A new SVG layer begins after each picture drawn from its pixels. Putting all marks into one
// layer would draw a2 above or below both pictures, when it belongs between them.
TEST(EditorRasterPlan, PicturesAreTheirOwnLayersAndTheMarksBetweenThemKeepTheirOrder) {
  struct Case {
    const char* why;
    std::vector<Primitive> scene;
    std::vector<std::string> layers;
  };
  const std::string svgPicture = "data:image/svg+xml;base64,PHN2Zy8+";
  // Pictures that stay in the SVG do not split it: the SVG picture a1 and the mark a2 share one
  // layer.
  const Case cases[] = {
      {"a screenshot under its marks",
       {picture("a1", PNG_SOURCE, 200, 100), mark("a2", 0), mark("a3", 50)},
       {"picture", "svg a2 a3"}},
      {"a mark between two pictures",
       {picture("a1", PNG_SOURCE, 200, 100), mark("a2", 0), picture("a3", PNG_SOURCE, 50, 50),
        mark("a4", 50)},
       {"picture", "svg a2", "picture", "svg a4"}},
      {"only a picture", {picture("a1", PNG_SOURCE, 200, 100)}, {"picture"}},
      {"an SVG picture stays inside the SVG, which draws it as a vector",
       {picture("a1", svgPicture, 200, 100), mark("a2", 0)},
       {"svg a1 a2"}},
      {"a picture by address is the SVG's to fetch or not",
       {picture("a1", "https://example.org/a.png", 200, 100)},
       {"svg a1"}},
      {"nothing at all is still one transparent picture", {}, {"svg"}},
  };
  for (const Case& c : cases) {
    const GraphicDocument doc = documentOf(c.scene);
    EXPECT_EQ(shape(rasterLayers(doc, {200, 100})), c.layers) << c.why;
  }
}

TEST(EditorRasterPlan, APictureLandsWhereTheStandaloneSvgWouldDrawIt) {
  struct Case {
    const char* why;
    PixelSize canvas;
    std::string yAxis;
    std::optional<Point> origin;
    std::optional<Matrix> own;
    Point corner;  // where the picture's (x, y) corner lands on the canvas
    Point far;     // and its opposite corner
  };
  // The picture spans (10, 5) to (60, 35) before any transform. On a space 0.4 wide and a canvas
  // of 1 pixel, x is scaled by 1 / 0.4 = 2.5, giving 25 and 150, while y is unchanged. With y
  // pointing up, 100 - 5 = 95 and 100 - 35 = 65. The entry's own matrix doubles and adds one: 2 *
  // 10 + 1 = 21 and 2 * 60 + 1 = 121.
  const Case cases[] = {
      {"one pixel per unit", {200, 100}, "down", std::nullopt, std::nullopt, {10, 5}, {60, 35}},
      {"a space 0.4 wide is still a pixel wide, stretched",
       {1, 100},
       "down",
       std::nullopt,
       std::nullopt,
       {25, 5},
       {150, 35}},
      {"an origin shifts everything",
       {200, 100},
       "down",
       Point{10, 5},
       std::nullopt,
       {0, 0},
       {50, 30}},
      {"a y axis pointing up mirrors about the middle",
       {200, 100},
       "up",
       std::nullopt,
       std::nullopt,
       {10, 95},
       {60, 65}},
      {"the entry's own matrix applies first",
       {200, 100},
       "down",
       std::nullopt,
       Matrix{2, 0, 0, 2, 1, 1},
       {21, 11},
       {121, 71}},
  };
  for (const Case& c : cases) {
    Primitive p = picture("a1", PNG_SOURCE, 50, 30);
    p.x = 10, p.y = 5, p.transform = c.own;
    // The one-pixel canvas is used by a single case, the narrow space, so its width also selects
    // the document width of 0.4.
    GraphicDocument doc = documentOf({p}, c.canvas.width == 1 ? 0.4 : 200, 100);
    doc.space.yAxis = c.yAxis;
    doc.space.origin = c.origin;
    const std::vector<RasterLayer> layers = rasterLayers(doc, c.canvas);
    ASSERT_EQ(layers.size(), 1u) << c.why;
    const RasterLayer& layer = layers[0];
    // The box stays in the entry's own coordinates in every case; the origin, the axis, the scale
    // and the entry's matrix all go into layer.matrix. Applying any of them to the box as well
    // would count it twice.
    EXPECT_EQ(layer.box, (Box{10, 5, 50, 30})) << c.why;
    // Two opposite corners are enough to catch a wrong shift, scale or mirroring here, as none of
    // the cases rotates or skews.
    const Point corner = applyMatrix(layer.matrix, 10, 5);
    const Point far = applyMatrix(layer.matrix, 60, 35);
    EXPECT_NEAR(corner.x, c.corner.x, 1e-9) << c.why;
    EXPECT_NEAR(corner.y, c.corner.y, 1e-9) << c.why;
    EXPECT_NEAR(far.x, c.far.x, 1e-9) << c.why;
    EXPECT_NEAR(far.y, c.far.y, 1e-9) << c.why;
  }
}

// Opacity must travel with the layer, since a picture drawn from its pixels is not part of any SVG
// that could apply it.
TEST(EditorRasterPlan, OpacityCarriesOverAndAPictureTheRendererRefusesFailsTheWhole) {
  Primitive faint = picture("a1", PNG_SOURCE, 200, 100);
  faint.opacity = 0.25;
  EXPECT_EQ(rasterLayers(documentOf({faint}), {200, 100})[0].opacity, 0.25);

  Primitive broken = picture("a1", PNG_SOURCE, 200, 100);
  // An image without a width cannot be drawn. The plan throws as a whole rather than leaving the
  // picture out and returning a layer for the valid mark a2.
  broken.width.reset();
  EXPECT_ANY_THROW(rasterLayers(documentOf({broken, mark("a2", 0)}), {200, 100}));
}

// An empty result means the picture is not drawn from its pixels. The type, the base64 marker and
// the data: prefix are all required, and SVG is excluded although it is base64 data of an image
// type.
TEST(EditorRasterPlan, OnlyBase64DataOfRasterFormatsIsAPictureThePageDecodes) {
  EXPECT_EQ(rasterPictureType("data:image/png;base64,AAAA"), "image/png");
  // Only the header is judged: an empty payload still yields the type.
  EXPECT_EQ(rasterPictureType("data:image/jpeg;base64,"), "image/jpeg");
  EXPECT_EQ(rasterPictureType("data:image/png,%89PNG"), "");
  EXPECT_EQ(rasterPictureType("data:image/svg+xml;base64,PHN2Zy8+"), "");
  EXPECT_EQ(rasterPictureType("data:;base64,AAAA"), "");
  EXPECT_EQ(rasterPictureType("image/png;base64,AAAA"), "");
  EXPECT_EQ(rasterPictureType(""), "");
}

}  // namespace
}  // namespace nestrel
