// The document's picture as layers for the page to draw one over another: runs of marks as
// standalone SVG, and each screenshot drawn straight from its decoded pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/pictures/pixel_size.h"
#include "geometry/transforms.h"
#include "model/document.h"

namespace nestrel {

// One layer, drawn over the ones before it onto a transparent canvas. With `picture` set it is
// that picture's pixels stretched over `box` under `matrix` (document units to canvas pixels,
// the entry's own matrix included) at `opacity`; otherwise `svg` is a standalone SVG of the
// canvas's size and space. Painting is source-over either way, so the layers give the very
// picture the whole document's SVG would give, without the SVG decoder reading megabytes of
// base64 first.
struct RasterLayer {
  std::string svg;
  ImageSource picture;
  Matrix matrix;
  Box box;
  double opacity = 1;
};

// The MIME type of a source the page can decode on its own: a base64 data URI of a raster
// format. Empty for anything else (an SVG picture, a URL), which stays inside an SVG layer.
std::string_view rasterPictureType(std::string_view source);

// The layers of the document drawn on a canvas of `size` pixels. Fails as toSVG fails, with
// nothing returned.
std::vector<RasterLayer> rasterLayers(const GraphicDocument& doc, PixelSize size);

}  // namespace nestrel
