// A picture in memory: 8-bit red, green, blue, alpha, rows top to bottom, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nestrel {

struct RgbaImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  std::size_t rowBytes() const { return std::size_t{width} * 4; }
};

// A picture of that size, every pixel fully transparent black.
RgbaImage transparentImage(std::uint32_t width, std::uint32_t height);

}  // namespace nestrel
