// Blocks, their means and their offsets.
#include "editor/pictures/redact_pixels.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace nestrel {

namespace {

// Far beyond any picture, and well inside what a 64-bit count and a double both hold exactly.
constexpr double MOST_PIXEL_OFFSET = 1e12;

// Takes either case of letter, and gives nothing for any other character so that rgbOf can turn
// the whole colour down.
std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Saturates where a bare cast would wrap: a mean of 250 moved up by 8 becomes 255, not 2.
std::uint8_t clampChannel(std::int64_t v) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

}  // namespace

std::optional<PixelCut> redactionArea(const Primitive& backdrop, const Box& rect,
                                      PixelSize natural) {
  // A missing or zero extent divides by zero here; the edges then come out infinite or NaN, and
  // the check below answers with nothing.
  const double sx = static_cast<double>(natural.width) / backdrop.width.value_or(0);
  const double sy = static_cast<double>(natural.height) / backdrop.height.value_or(0);
  const double ox = backdrop.x.value_or(0);
  const double oy = backdrop.y.value_or(0);
  const double edges[] = {std::floor((rect.x - ox) * sx), std::floor((rect.y - oy) * sy),
                          std::ceil((rect.x + rect.width - ox) * sx),
                          std::ceil((rect.y + rect.height - oy) * sy)};
  // Has to come before the casts: converting a double that a 64-bit integer cannot hold is
  // undefined.
  for (const double edge : edges) {
    if (!std::isfinite(edge) || std::abs(edge) > MOST_PIXEL_OFFSET) return std::nullopt;
  }
  // std::clamp needs its lower bound no higher than its upper one, so `natural` must not be
  // negative; the edit plan in redact.cpp turns away sizes of zero or less beforehand.
  const auto clamp = [](double v, std::int64_t most) {
    return std::clamp(static_cast<std::int64_t>(v), std::int64_t{0}, most);
  };
  const std::int64_t left = clamp(edges[0], natural.width);
  const std::int64_t top = clamp(edges[1], natural.height);
  const std::int64_t right = clamp(edges[2], natural.width);
  const std::int64_t bottom = clamp(edges[3], natural.height);
  // A rectangle wholly off one side has both its edges clamped to the same border, and ends here.
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelCut{left, top, right - left, bottom - top};
}

// The quarter is rounded up: a shorter side of 50 gives 13, while 40 gives 10 and is raised to 12.
std::int64_t blockSide(std::int64_t width, std::int64_t height) {
  const std::int64_t shorter = std::min(width, height);
  return std::max(LEAST_BLOCK, (shorter + 3) / 4);
}

// Multiplying before dividing spreads the leftover: 50 with side 12 makes 4 blocks, at 0, 12, 25,
// 37 and 50. A length of 10 with side 12 stays one block, 0 to 10.
std::vector<std::int64_t> blockEdges(std::int64_t length, std::int64_t side) {
  const std::int64_t count = std::max<std::int64_t>(1, length / std::max<std::int64_t>(side, 1));
  std::vector<std::int64_t> edges;
  edges.reserve(static_cast<std::size_t>(count) + 1);
  for (std::int64_t i = 0; i <= count; ++i) edges.push_back(i * length / count);
  return edges;
}

// patchOf in redact.cpp works out the same grid from blockSide and blockEdges and reads each
// block's first pixel, so a change to the grid here must be made there too.
void pixelate(std::span<std::uint8_t> rgba, std::int64_t width, std::int64_t height,
              std::uint64_t seed) {
  // The signs are tested first, since a negative size cast to size_t would turn huge. On a
  // mismatch the buffer is left as it was.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return;
  }
  const std::int64_t side = blockSide(width, height);
  const std::vector<std::int64_t> columns = blockEdges(width, side);
  const std::vector<std::int64_t> rows = blockEdges(height, side);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> jitter(-BLOCK_JITTER, BLOCK_JITTER);
  const auto at = [&](std::int64_t x, std::int64_t y) {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  };
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
      // Colour weighted by coverage, so that a half-transparent edge does not darken the block;
      // even a block of the largest picture's quarter side sums to under 2^48.
      std::uint64_t sum[3] = {0, 0, 0};
      std::uint64_t alpha = 0;
      for (std::int64_t y = rows[r]; y < rows[r + 1]; ++y) {
        const std::uint8_t* p = at(columns[c], y);
        for (std::int64_t x = columns[c]; x < columns[c + 1]; ++x, p += 4) {
          sum[0] += std::uint64_t{p[0]} * p[3];
          sum[1] += std::uint64_t{p[1]} * p[3];
          sum[2] += std::uint64_t{p[2]} * p[3];
          alpha += p[3];
        }
      }
      // Never zero: blockEdges makes no more blocks than there are pixels along a length, so every
      // block has at least one.
      const std::uint64_t count = static_cast<std::uint64_t>(rows[r + 1] - rows[r]) *
                                  static_cast<std::uint64_t>(columns[c + 1] - columns[c]);
      // Adding half the divisor rounds to nearest: alphas of 255 and 0 average to 128.
      std::uint8_t flat[4] = {0, 0, 0, static_cast<std::uint8_t>((alpha + count / 2) / count)};
      // Drawn for every block, covered or not, so that a block's offset does not depend on its
      // neighbours' pixels. One offset for all three channels moves a block lighter or darker
      // without tinting it: a white page stays white-ish rather than turning into confetti.
      const int offset = jitter(random);
      if (alpha > 0) {
        for (int k = 0; k < 3; ++k) {
          // Dividing by the summed alpha undoes the weighting: a red of 200 at alpha 255 beside a
          // clear pixel gives 200, not 100.
          const auto mean = static_cast<std::int64_t>((sum[k] + alpha / 2) / alpha);
          flat[k] = clampChannel(mean + offset);
        }
      }
      for (std::int64_t y = rows[r]; y < rows[r + 1]; ++y) {
        std::uint8_t* p = at(columns[c], y);
        for (std::int64_t x = columns[c]; x < columns[c + 1]; ++x, p += 4) {
          std::copy(flat, flat + 4, p);
        }
      }
    }
  }
}

// Clear pixels turn opaque too, so the area's old outline does not show through its alpha.
void paintSolid(std::span<std::uint8_t> rgba, std::array<std::uint8_t, 3> colour) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    rgba[i] = colour[0];
    rgba[i + 1] = colour[1];
    rgba[i + 2] = colour[2];
    rgba[i + 3] = 255;
  }
}

// "#ff8000" gives 255, 128, 0. Short forms and names give nothing, for which startNext falls back
// to black.
std::optional<std::array<std::uint8_t, 3>> rgbOf(std::string_view colour) {
  if (colour.size() != 7 || colour[0] != '#') return std::nullopt;
  std::array<std::uint8_t, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int> high = hexDigit(colour[1 + 2 * i]);
    const std::optional<int> low = hexDigit(colour[2 + 2 * i]);
    if (!high || !low) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(*high * 16 + *low);
  }
  return out;
}

}  // namespace nestrel
