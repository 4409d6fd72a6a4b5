// A stand-in for a real desktop, the same on every run: a photographic wallpaper (smooth light
// and colour, texture and sensor grain) under windows of flat colour and rows of small glyphs.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

#include "core/image.h"

namespace nestrel {

inline RgbaImage desktopPicture(std::uint32_t width, std::uint32_t height) {
  RgbaImage image = transparentImage(width, height);
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> grain(-6, 6);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      const double light = 0.5 + 0.25 * std::sin(u * 5.1 + v * 2.3) + 0.15 * std::cos(v * 7.7 - u);
      const double texture = 0.06 * std::sin(x * 0.37 + std::sin(y * 0.11) * 3) +
                             0.04 * std::sin(y * 0.23 + std::cos(x * 0.05) * 2);
      std::uint8_t* p = image.pixels.data() + (std::size_t{y} * width + x) * 4;
      const auto channel = [&](double tint) {
        const int value = int(255 * std::clamp(light * tint + texture, 0.0, 1.0)) + grain(random);
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      };
      p[0] = channel(0.9);
      p[1] = channel(0.75);
      p[2] = channel(0.55);
      p[3] = 255;
    }
  }
  // Windows: a title bar, a flat body, and lines of glyph-like marks.
  for (int w = 0; w < 5; ++w) {
    const std::uint32_t left = width / 12 + w * width / 7, top = height / 10 + w * height / 9;
    const std::uint32_t right = std::min(width, left + width / 3),
                        bottom = std::min(height, top + height / 3);
    for (std::uint32_t y = top; y < bottom; ++y) {
      for (std::uint32_t x = left; x < right; ++x) {
        std::uint8_t* p = image.pixels.data() + (std::size_t{y} * width + x) * 4;
        const bool bar = y < top + 32;
        const std::uint32_t line = (y - top - 32) / 18, column = (x - left) / 9;
        const bool glyph = !bar && (y - top - 32) % 18 > 4 && (x - left) % 9 < 6 &&
                           ((line * 7919 + column * 104729 + (x - left) * 3 + (y - top)) % 5 < 2) &&
                           column % 11 != 10 && line % 6 != 5;
        const std::uint8_t shade = bar ? 40 : glyph ? 30 : 246;
        p[0] = p[1] = shade;
        p[2] = static_cast<std::uint8_t>(bar ? 60 : shade);
      }
    }
  }
  return image;
}

}  // namespace nestrel
