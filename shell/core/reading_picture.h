// A region's picture made ready for text recognition: grey, dark text on a light ground, and
// large enough for the recogniser, which was trained on print far larger than screen text.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image.h"

namespace nestrel {

// One byte of lightness per pixel, rows top to bottom, no padding.
struct GreyPicture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

struct ReadingPicture {
  GreyPicture picture;
  int scale = 1;          // how many times larger than the region, each way
  bool inverted = false;  // the region was light text on a dark ground
  int lineHeight = 0;     // the typical height of a line of text in the region, 0 when none shows
  // The region holds no more than a line: it is read as one, since a page's layout analysis finds
  // nothing to lay out there and sometimes drops it.
  bool oneLine = false;
};

// Screen text is scaled so that a line's letters stand about this many pixels high.
inline constexpr int READING_LINE_HEIGHT = 30;
inline constexpr int READING_MOST_SCALE = 3;

// Each pixel's lightness (Rec. 601 luma), alpha ignored: a screen's pixels are opaque, and a cut
// window's transparent corners still hold the desktop's colours.
GreyPicture lightnessOf(const RgbaImage& picture);

// Whether the ground, the lightness most of the picture has, is dark.
bool isLightOnDark(const GreyPicture& picture);

// The median height of the bands of rows that hold anything but the ground (`ground` the
// ground's lightness): a line of text, in a region of text. 0 when nothing stands out.
int typicalLineHeight(const GreyPicture& picture, std::uint8_t ground);

// How many times to enlarge a region whose lines are that high: 2 or 3 for screen text, 1 for
// text already large enough; 2 when no line can be told.
int readingScale(int lineHeight);

// Every pixel `scale` times larger each way, smoothly (bilinear, pixel centres kept), so that
// letters keep their shapes rather than growing steps.
GreyPicture enlarged(const GreyPicture& picture, int scale);

// The whole preparation: lightness, turned over when the ground is dark, enlarged by the scale
// the lines ask for. Nothing else changes: thresholds and sharpening lose the thin strokes of
// small antialiased letters.
ReadingPicture prepareForReading(const RgbaImage& picture);

}  // namespace nestrel
