// The redaction's pixel arithmetic: which pixels of a picture a rectangle covers, and rewriting
// them as blocks of flat colour or as one colour, so that nothing of what was there survives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/pictures/pictures.h"
#include "geometry/transforms.h"
#include "model/document.h"

namespace nestrel {

// The smallest side a block may have, in picture pixels: below it, pixelated text of ordinary
// sizes can be matched against candidates rendered and pixelated the same way.
inline constexpr std::int64_t LEAST_BLOCK = 12;

// How far a block may stray from its mean, either way, the same on each channel. Small enough not
// to show, large enough that a candidate pixelated the same way never matches exactly.
inline constexpr int BLOCK_JITTER = 8;

// The pixels of a picture of `natural` size that `rect` (document units) touches, through the
// picture's ratio of pixels to the backdrop's units: every pixel the rectangle covers even in
// part, since a sliver left at the edge can be the stroke of a letter. Clamped to the picture;
// nothing when no pixel is left, or when the numbers are no pixel counts at all.
std::optional<PixelCut> redactionArea(const Primitive& backdrop, const Box& rect,
                                      PixelSize natural);

// The side of the square blocks for an area: at least LEAST_BLOCK and at least a quarter of the
// area's shorter side.
std::int64_t blockSide(std::int64_t width, std::int64_t height);

// Where blocks start along a length, and the length itself last: as many blocks as fit whole,
// the leftover shared out among them, so that no block is narrower than `side` (unless the
// length itself is).
std::vector<std::int64_t> blockEdges(std::int64_t length, std::int64_t side);

// Rewrites `rgba` (`height` rows of `width` pixels, four bytes each, straight alpha) as blocks,
// each one flat colour: the mean of its pixels, weighted by their coverage, moved lighter or
// darker by an offset drawn from `seed`. A block's alpha is its mean alpha.
void pixelate(std::span<std::uint8_t> rgba, std::int64_t width, std::int64_t height,
              std::uint64_t seed);

// Rewrites every pixel as the opaque colour.
void paintSolid(std::span<std::uint8_t> rgba, std::array<std::uint8_t, 3> colour);

// "#rrggbb" as its three channels, or nothing.
std::optional<std::array<std::uint8_t, 3>> rgbOf(std::string_view colour);

}  // namespace nestrel
