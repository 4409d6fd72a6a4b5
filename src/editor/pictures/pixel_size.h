// A picture's size in pixels, as decoded pictures, rasters and cuts measure it.
#pragma once

#include <cstdint>

namespace nestrel {

struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

}  // namespace nestrel
