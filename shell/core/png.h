// PNG files of 8-bit RGBA pictures: the capture path's encoder and decoder, chosen for speed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/image.h"

namespace nestrel {

// The fields of a PNG file's header chunk; none when the bytes do not start like a PNG file.
struct PngHeader {
  std::uint32_t width = 0, height = 0;
  std::uint8_t bitDepth = 0, colourType = 0, interlace = 0;
};
std::optional<PngHeader> pngHeader(std::string_view file);

// How rows are filtered before compression: one filter for every row, or per row the one whose
// output looks cheapest (the sum of absolute differences).
enum class PngFilter { None, Sub, Up, Paeth, PerRow };

struct PngSettings {
  int level = 1;  // libdeflate's compression level: 0 stores, 1 (fastest) to 12 compress
  PngFilter filter = PngFilter::Sub;
};

// The held desktop crosses to a page as a file that is read once and dropped: stored blocks cost a
// copy where even the fastest compression costs five times as much (bench/capture/png_codecs.cpp).
inline constexpr PngSettings HELD_PICTURE{0, PngFilter::None};

// An 8-bit RGBA PNG file of the picture. Fails with a CommandFailure for a picture with no pixels
// or whose buffer does not match its size.
std::string encodePng(const RgbaImage& picture, PngSettings settings = {});

// Any valid PNG file as 8-bit RGBA. Fails with a CommandFailure carrying the decoder's text.
RgbaImage decodePng(std::string_view file);

// Pictures larger than this many pixels are refused rather than allocated (1 GiB of RGBA).
inline constexpr std::uint64_t PNG_PIXEL_LIMIT = std::uint64_t{1} << 28;

}  // namespace nestrel
