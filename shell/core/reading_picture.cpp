// Preparing a region for the recogniser. Every step is a whole-picture pass over one byte per
// pixel: an 800 by 400 region is ready in a few milliseconds, against the recogniser's hundreds.
#include "core/reading_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace nestrel {

namespace {

// A row holds text when a pixel differs this much from the ground: antialiased edges and the
// noise of a compressed picture stay below it.
constexpr int INK_CONTRAST = 64;
// Bands of fewer rows are rules, underlines and dots, not lines of text.
constexpr int LEAST_LINE = 4;

std::uint8_t mostCommon(const GreyPicture& picture) {
  std::array<std::size_t, 256> counts{};
  for (const std::uint8_t v : picture.pixels) ++counts[v];
  return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace

GreyPicture lightnessOf(const RgbaImage& picture) {
  GreyPicture out{picture.width, picture.height, {}};
  const std::size_t count = std::size_t{picture.width} * picture.height;
  out.pixels.resize(count);
  const std::uint8_t* in = picture.pixels.data();
  for (std::size_t i = 0; i < count; ++i, in += 4) {
    out.pixels[i] =
        static_cast<std::uint8_t>((299 * in[0] + 587 * in[1] + 114 * in[2] + 500) / 1000);
  }
  return out;
}

bool isLightOnDark(const GreyPicture& picture) {
  return !picture.pixels.empty() && mostCommon(picture) < 128;
}

int typicalLineHeight(const GreyPicture& picture, std::uint8_t ground) {
  std::vector<int> bands;
  int run = 0;
  for (std::uint32_t y = 0; y <= picture.height; ++y) {
    bool ink = false;
    if (y < picture.height) {
      const std::uint8_t* row = picture.pixels.data() + std::size_t{y} * picture.width;
      for (std::uint32_t x = 0; x < picture.width && !ink; ++x) {
        ink = std::abs(int{row[x]} - int{ground}) >= INK_CONTRAST;
      }
    }
    if (ink) {
      ++run;
    } else {
      if (run >= LEAST_LINE) bands.push_back(run);
      run = 0;
    }
  }
  if (bands.empty()) return 0;
  std::nth_element(bands.begin(), bands.begin() + static_cast<std::ptrdiff_t>(bands.size() / 2),
                   bands.end());
  return bands[bands.size() / 2];
}

int readingScale(int lineHeight) {
  if (lineHeight <= 0) return 2;
  const int scale = static_cast<int>(std::lround(1.0 * READING_LINE_HEIGHT / lineHeight));
  return std::clamp(scale, 1, READING_MOST_SCALE);
}

GreyPicture enlarged(const GreyPicture& picture, int scale) {
  if (scale <= 1 || picture.pixels.empty()) return picture;
  const std::uint32_t w = picture.width, h = picture.height;
  GreyPicture out{w * static_cast<std::uint32_t>(scale), h * static_cast<std::uint32_t>(scale), {}};
  out.pixels.resize(std::size_t{out.width} * out.height);
  // Where each new pixel's centre falls between the old centres: the source position and the
  // weight of the next pixel, in 1/256, for columns and rows alike.
  struct Tap {
    std::uint32_t at;
    int weight;
  };
  const auto taps = [scale](std::uint32_t size, std::uint32_t count) {
    std::vector<Tap> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const double source = (i + 0.5) / scale - 0.5;
      const double clamped = std::clamp(source, 0.0, size - 1.0);
      const auto at = static_cast<std::uint32_t>(std::floor(clamped));
      const int weight = at + 1 < size ? static_cast<int>(std::lround((clamped - at) * 256)) : 0;
      out[i] = {at, weight};
    }
    return out;
  };
  const std::vector<Tap> columns = taps(w, out.width);
  const std::vector<Tap> rows = taps(h, out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    const Tap& r = rows[y];
    const std::uint8_t* top = picture.pixels.data() + std::size_t{r.at} * w;
    const std::uint8_t* bottom = r.weight ? top + w : top;
    std::uint8_t* line = out.pixels.data() + std::size_t{y} * out.width;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const Tap& c = columns[x];
      const std::uint32_t next = c.weight ? c.at + 1 : c.at;
      const int upper = top[c.at] * (256 - c.weight) + top[next] * c.weight;
      const int lower = bottom[c.at] * (256 - c.weight) + bottom[next] * c.weight;
      line[x] =
          static_cast<std::uint8_t>((upper * (256 - r.weight) + lower * r.weight + 32768) >> 16);
    }
  }
  return out;
}

ReadingPicture prepareForReading(const RgbaImage& picture) {
  ReadingPicture out;
  GreyPicture grey = lightnessOf(picture);
  out.inverted = isLightOnDark(grey);
  if (out.inverted) {
    for (std::uint8_t& v : grey.pixels) v = static_cast<std::uint8_t>(255 - v);
  }
  out.lineHeight = grey.pixels.empty() ? 0 : typicalLineHeight(grey, mostCommon(grey));
  out.scale = readingScale(out.lineHeight);
  // Room for a line and a half, with a margin around it.
  out.oneLine =
      out.lineHeight > 0 && picture.height < 2u * static_cast<unsigned>(out.lineHeight) + 8;
  out.picture = enlarged(grey, out.scale);
  return out;
}

}  // namespace nestrel
