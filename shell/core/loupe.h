// The loupe: the picture around the pointer enlarged beside it, with the pointer's capture pixel
// and that pixel's colour; when it shows, where it goes, and what a change of it repaints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/picker.h"

namespace nestrel {

// 15 by 15 capture pixels, each shown 8 page pixels square, above two lines of text.
inline constexpr int LOUPE_CELLS = 15;
inline constexpr int LOUPE_ZOOM = 8;
inline constexpr double LOUPE_BORDER = 1;
inline constexpr double LOUPE_TEXT_HEIGHT = 40;
inline constexpr double LOUPE_WIDTH = LOUPE_CELLS * LOUPE_ZOOM + 2 * LOUPE_BORDER;
inline constexpr double LOUPE_HEIGHT = LOUPE_WIDTH + LOUPE_TEXT_HEIGHT;
// From the pointer to the loupe's nearest corner, on both axes: clear of a crosshair cursor.
inline constexpr double LOUPE_OFFSET = 20;

// One pixel of the picture, from its top-left corner.
struct CapturePixel {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const CapturePixel&) const = default;
};

// What the loupe looks at, and whether a person wants it at all.
struct Loupe {
  bool on = true;
  std::optional<CapturePixel> aim;  // the pixel under the pointer, or where the arrows put it
};

// The capture pixel under a point in page pixels; none off the picture.
std::optional<CapturePixel> pixelAt(const Picker& picker, PickPoint at);

// The middle of a capture pixel in page pixels, where the pointer goes when the arrows move it.
PickPoint pagePointOf(const Picker& picker, CapturePixel pixel);

// The pointer moved: the loupe looks at the pixel under it. Returns whether that changed.
bool aimAt(Loupe& loupe, const Picker& picker, PickPoint at);

// An arrow without a selection: the aim moves by `dx`, `dy` capture pixels, kept on the picture.
// Returns whether it moved.
bool nudgeAim(Loupe& loupe, const Picker& picker, std::int64_t dx, std::int64_t dy);

// Whether the loupe shows for this picker: while nothing is selected, and while a region is drawn
// or a grip pulled, never while the whole selection moves or rests.
bool loupeWanted(const Loupe& loupe, const Picker& picker);

// The loupe beside the point (page pixels): below and right of it, flipped to the other side
// where the window's edge would cut it, and never over the point itself.
PickRect loupeBox(PickPoint pointer, double innerWidth, double innerHeight);

// "#rrggbb", in lower case.
std::string colourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// What the loupe shows: its box, the pixel it centres on, that pixel's colour and the texts.
struct LoupeView {
  bool shown = false;
  PickRect box;
  CapturePixel centre;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::string position;  // "x, y" in capture pixels
  std::string colour;    // "#rrggbb"
  bool operator==(const LoupeView&) const = default;
};

LoupeView viewLoupe(const Loupe& loupe, const Picker& picker, const RgbaImage& picture);

// The colour of the aimed-at pixel as text, for the clipboard; none without an aim.
std::optional<std::string> aimedColour(const Loupe& loupe, const RgbaImage& picture);

// The page areas a change of the loupe repaints: where it was and where it is.
std::vector<PickRect> loupeAreas(const LoupeView& before, const LoupeView& after);

}  // namespace nestrel
