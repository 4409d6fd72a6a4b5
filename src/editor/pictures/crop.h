// Cropping the document to a rectangle: geometry at once, the backdrop's pixels cut later.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/pictures/pictures.h"
#include "editor/state/editor.h"

namespace nestrel {

// Crops the document to `box` (document units). Completes later when the backdrop's picture
// must be cut first: the crop is committed then, to the document open at that moment.
void cropTo(Editor& editor, const Box& box);

// The trimmed backdrop: a PNG data URI, shown at the rectangle's (quantised) size.
struct Cut {
  ImageSource source;
  double width = 0;
  double height = 0;
};

// Which pixels of a picture of `natural` size are kept for `rect`: document units map to pixels
// through the picture's ratio of pixels to the backdrop's units, each taken to the nearest whole
// pixel (halves upward), the new picture at least 1 by 1. Nothing when the numbers are no pixel
// counts at all (a backdrop without extent, a rectangle billions of pixels away).
std::optional<PixelCut> cutPlan(const Primitive& backdrop, const Box& rect, PixelSize natural);

// The most pixels a trimmed picture may hold, and the longest side: what a browser's canvas takes.
inline constexpr std::int64_t MOST_CUT_PIXELS = 268435456;
inline constexpr std::int64_t LONGEST_CUT_SIDE = 32767;

// Why a canvas cannot hold a picture of that size, naming it as `what` ("the trimmed picture"):
// "{what} would be {width} by {height} pixels, more than a picture can hold"; nothing when it can.
std::optional<std::string> oversize(std::string_view what, std::int64_t width, std::int64_t height);

// Cuts the backdrop's pixels to the rectangle through the port. Calls `done` once, with the cut
// or with why there is none ("the browser could not decode it" for a picture that will not
// decode).
using CutDone = std::function<void(std::optional<Cut> cut, const std::string& failure)>;
void recut(Pictures& pictures, const Primitive& backdrop, const Box& rect, CutDone done);

}  // namespace nestrel
