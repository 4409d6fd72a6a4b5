// Splitting the scene into SVG runs and pictures.
#include "editor/pictures/raster_plan.h"

#include <array>

#include "svg/element.h"
#include "svg/render.h"
#include "svg/standalone.h"

namespace nestrel {

namespace {

constexpr std::array<std::string_view, 6> RASTER_TYPES{"image/png",  "image/jpeg", "image/gif",
                                                       "image/webp", "image/bmp",  "image/avif"};

// A top-level picture the page can draw from its pixels.
bool drawnAsPicture(const Primitive& p) {
  return p.role == "image" && !rasterPictureType(p.source.str()).empty();
}

// Canvas pixels from document units: the space stretched over the canvas, as the standalone
// SVG's viewBox and size are when it is drawn to fill the canvas, with its y axis turned up when
// the space says so.
Matrix canvasMatrix(const GraphicDocument& doc, PixelSize size) {
  const Space& space = doc.space;
  const Point origin = space.origin.value_or(Point{});
  const double sx = static_cast<double>(size.width) / space.width;
  const double sy = static_cast<double>(size.height) / space.height;
  const Matrix base{sx, 0, 0, sy, -origin.x * sx, -origin.y * sy};
  if (space.yAxis != "up") return base;
  return composeMatrix(base, Matrix{1, 0, 0, -1, 0, 2 * origin.y + space.height});
}

}  // namespace

std::string_view rasterPictureType(std::string_view source) {
  constexpr std::string_view DATA = "data:";
  constexpr std::string_view BASE64 = ";base64,";
  if (source.substr(0, DATA.size()) != DATA) return {};
  const std::size_t comma = source.find(',');
  if (comma == std::string_view::npos || comma < BASE64.size() - 1) return {};
  if (source.substr(comma + 1 - BASE64.size(), BASE64.size()) != BASE64) return {};
  const std::string_view type = source.substr(DATA.size(), comma + 1 - BASE64.size() - DATA.size());
  for (std::string_view known : RASTER_TYPES) {
    if (type == known) return known;
  }
  return {};
}

std::vector<RasterLayer> rasterLayers(const GraphicDocument& doc, PixelSize size) {
  std::vector<RasterLayer> layers;
  const Matrix toCanvas = canvasMatrix(doc, size);
  GraphicDocument run = doc;
  run.scene.clear();
  const auto flush = [&] {
    if (run.scene.empty()) return;
    layers.push_back(RasterLayer{toSVG(run), {}, {}, {}, 1});
    run.scene.clear();
  };
  for (const Primitive& p : doc.scene) {
    if (!drawnAsPicture(p)) {
      run.scene.push_back(p);
      continue;
    }
    // Drawn and dropped, so that a picture with numbers the renderer refuses fails the export
    // as it would inside the SVG.
    Element scratch{"g"};
    draw(p, doc, scratch, Layer::Art);
    flush();
    layers.push_back(RasterLayer{{},
                                 p.source,
                                 p.transform ? composeMatrix(toCanvas, *p.transform) : toCanvas,
                                 Box{*p.x, *p.y, *p.width, *p.height},
                                 p.opacity.value_or(1)});
  }
  flush();
  // Nothing drawn is still a picture: an empty one, the size of the canvas.
  if (layers.empty()) layers.push_back(RasterLayer{toSVG(run), {}, {}, {}, 1});
  return layers;
}

}  // namespace nestrel
