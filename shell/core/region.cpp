// Cutting the region and rounding its corners.
#include "core/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/failure.h"

namespace nestrel {

RgbaImage cutRegion(const RgbaImage& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                    std::uint32_t height) {
  const auto limit = [](std::uint32_t size, std::uint32_t from, std::uint32_t whole) {
    return std::max<std::uint32_t>(std::min(size, from < whole ? whole - from : 0), 1);
  };
  const std::uint32_t w0 = limit(width, x, picture.width);
  const std::uint32_t h0 = limit(height, y, picture.height);
  const std::uint32_t left = std::min(x, picture.width), top = std::min(y, picture.height);
  const std::uint32_t w = std::min(w0, picture.width - left);
  const std::uint32_t h = std::min(h0, picture.height - top);
  // A region wholly right of or below the picture would be a picture of no pixels, which no PNG
  // file can hold.
  if (w == 0 || h == 0) throw CommandFailure(REGION_OUTSIDE);
  RgbaImage cut;
  cut.width = w;
  cut.height = h;
  cut.pixels.resize(std::size_t{w} * h * 4);
  for (std::size_t row = 0; row < h; ++row) {
    std::memcpy(cut.pixels.data() + row * w * 4,
                picture.pixels.data() + ((top + row) * std::size_t{picture.width} + left) * 4,
                std::size_t{w} * 4);
  }
  return cut;
}

void roundCorners(RgbaImage& cut, float r) {
  const float W = static_cast<float>(cut.width), H = static_cast<float>(cut.height);
  const float R = std::fmin(std::fmin(r, W / 2), H / 2);
  if (!(R > 0.5f) || cut.height == 0) return;
  for (std::uint32_t j = 0; j < cut.height; ++j) {
    const float cy = static_cast<float>(j) + 0.5f;
    const float dy = cy - std::clamp(cy, R, H - R);
    // Between the corners the distance is the horizontal one alone, never more than R - 0.5:
    // such rows keep every pixel, so they are not visited.
    if (dy == 0) continue;
    std::uint8_t* row = cut.pixels.data() + std::size_t{j} * cut.width * 4;
    for (std::uint32_t i = 0; i < cut.width; ++i) {
      const float cx = static_cast<float>(i) + 0.5f;
      const float dx = cx - std::clamp(cx, R, W - R);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > R) {
        const float c = std::clamp(R + 1 - d, 0.0f, 1.0f);
        const float alpha = std::clamp(static_cast<float>(row[i * 4 + 3]) * c, 0.0f, 255.0f);
        row[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
      }
    }
  }
}

}  // namespace nestrel
