// Pictures in memory.
#include "core/image.h"

namespace nestrel {

RgbaImage transparentImage(std::uint32_t width, std::uint32_t height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  // Widening before multiplying keeps the product out of 32-bit arithmetic, which 40000 by 40000
  // pixels would overflow.
  image.pixels.assign(std::size_t{width} * height * 4, 0);
  return image;
}

}  // namespace nestrel
