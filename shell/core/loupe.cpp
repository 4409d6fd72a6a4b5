// The loupe follows the pointer in capture pixels, so that on a scaled display it still shows and
// names the one pixel that a region's edge placed there would cut at.
#include "core/loupe.h"

#include <algorithm>
#include <cmath>

namespace nestrel {

namespace {

// Keeps one aimed capture pixel and turns it into something to draw. aimAt sets the aim from a
// pointer position, or clears it off the picture, and nudgeAim steps it; both report a change so
// that a caller can skip needless work. viewLoupe then checks loupeWanted, samples the picture and
// places the box, and loupeAreas compares two views to find what to repaint.
bool scalesUsable(const Picker& p) {
  const double sx = scaleX(p), sy = scaleY(p);
  return p.usable && std::isfinite(sx) && std::isfinite(sy) && sx > 0 && sy > 0;
}

// A width of 1920 gives 1919. A fractional last pixel is dropped, and a usable picker is at least
// one pixel wide and high, so the result is not negative there.
std::int64_t lastPixel(double size) {
  return static_cast<std::int64_t>(std::floor(size)) - 1;
}

}  // namespace

std::optional<CapturePixel> pixelAt(const Picker& p, PickPoint at) {
  if (!scalesUsable(p) || !std::isfinite(at.x) || !std::isfinite(at.y)) return std::nullopt;
  const double x = std::floor(at.x * scaleX(p));
  const double y = std::floor(at.y * scaleY(p));
  // The window's last page pixel may reach past the picture by a rounding: it shows the last one.
  if (x < 0 || y < 0 || x > p.width || y > p.height) return std::nullopt;
  // In a picture 1920 wide, x = 1920 passes the check above and becomes 1919, while 1921 has
  // already been refused.
  return CapturePixel{std::min(static_cast<std::int64_t>(x), lastPixel(p.width)),
                      std::min(static_cast<std::int64_t>(y), lastPixel(p.height))};
}

PickPoint pagePointOf(const Picker& p, CapturePixel pixel) {
  // The half aims at the pixel's middle, so that converting back does not slip into a neighbour:
  // at scale 2, pixel 10 gives 5.25, and pixelAt floors 10.5 to 10.
  return {(static_cast<double>(pixel.x) + 0.5) / scaleX(p),
          (static_cast<double>(pixel.y) + 0.5) / scaleY(p)};
}

bool aimAt(Loupe& loupe, const Picker& p, PickPoint at) {
  const std::optional<CapturePixel> aim = pixelAt(p, at);
  // Two empty aims compare equal, so moving about off the picture reports a change only once.
  if (aim == loupe.aim) return false;
  loupe.aim = aim;
  return true;
}

bool nudgeAim(Loupe& loupe, const Picker& p, std::int64_t dx, std::int64_t dy) {
  if (!loupe.aim || !scalesUsable(p)) return false;
  const CapturePixel moved{std::clamp<std::int64_t>(loupe.aim->x + dx, 0, lastPixel(p.width)),
                           std::clamp<std::int64_t>(loupe.aim->y + dy, 0, lastPixel(p.height))};
  // A step against the picture's edge is clamped back to the same pixel and reports no move.
  if (moved == *loupe.aim) return false;
  loupe.aim = moved;
  return true;
}

bool loupeWanted(const Loupe& loupe, const Picker& p) {
  if (!loupe.on || !loupe.aim || !p.usable) return false;
  // The gesture is asked before the selection: a pulled grip shows the loupe although a selection
  // exists.
  if (p.drag) return p.drag->mode != "move";
  return !p.sel;
}

PickRect loupeBox(PickPoint pointer, double innerWidth, double innerHeight) {
  double x = pointer.x + LOUPE_OFFSET;
  double y = pointer.y + LOUPE_OFFSET;
  // With a window 1000 wide and the pointer at 900, 920 + 122 passes the edge, so x becomes 758
  // and the box ends at 880, again 20 from the pointer.
  if (x + LOUPE_WIDTH > innerWidth) x = pointer.x - LOUPE_OFFSET - LOUPE_WIDTH;
  if (y + LOUPE_HEIGHT > innerHeight) y = pointer.y - LOUPE_OFFSET - LOUPE_HEIGHT;
  // A window too small for either side: the loupe keeps to its corner, the pointer goes first.
  x = std::max(0.0, x);
  y = std::max(0.0, y);
  return {std::round(x), std::round(y), LOUPE_WIDTH, LOUPE_HEIGHT};
}

std::string colourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out = "#";
  for (const std::uint8_t c : {red, green, blue}) {
    // The high four bits give the first digit and the low four the second: 200 is 12 and 8, hence
    // "c8".
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
  }
  return out;
}

namespace {

// The pointer leads into the picture's own buffer and lasts no longer than it. The bounds are
// checked against the picture because the aim was clamped to the picker's size, which is held
// separately.
const std::uint8_t* pixelOf(const RgbaImage& picture, CapturePixel at) {
  if (at.x < 0 || at.y < 0 || at.x >= picture.width || at.y >= picture.height) return nullptr;
  if (picture.pixels.size() < picture.rowBytes() * picture.height) return nullptr;
  return picture.pixels.data() + static_cast<std::size_t>(at.y) * picture.rowBytes() +
         static_cast<std::size_t>(at.x) * 4;
}

}  // namespace

LoupeView viewLoupe(const Loupe& loupe, const Picker& p, const RgbaImage& picture) {
  LoupeView v;
  if (!loupeWanted(loupe, p)) return v;
  const std::uint8_t* rgba = pixelOf(picture, *loupe.aim);
  if (!rgba) return v;
  v.shown = true;
  v.centre = *loupe.aim;
  // Placed from the pixel's middle, not the raw pointer, so the view stays equal while the pointer
  // moves within one pixel.
  v.box = loupeBox(pagePointOf(p, *loupe.aim), p.innerWidth, p.innerHeight);
  v.red = rgba[0];
  v.green = rgba[1];
  v.blue = rgba[2];
  v.position = std::to_string(v.centre.x) + ", " + std::to_string(v.centre.y);
  v.colour = colourText(v.red, v.green, v.blue);
  return v;
}

// Does not ask loupeWanted, so the colour can be had while the loupe is hidden or switched off.
std::optional<std::string> aimedColour(const Loupe& loupe, const RgbaImage& picture) {
  if (!loupe.aim) return std::nullopt;
  const std::uint8_t* rgba = pixelOf(picture, *loupe.aim);
  if (!rgba) return std::nullopt;
  return colourText(rgba[0], rgba[1], rgba[2]);
}

std::vector<PickRect> loupeAreas(const LoupeView& before, const LoupeView& after) {
  std::vector<PickRect> out;
  if (before == after) return out;
  if (before.shown) out.push_back(before.box);
  // When only the contents changed, both boxes are the same and the area is listed once.
  if (after.shown && !(before.shown && before.box == after.box)) out.push_back(after.box);
  return out;
}

}  // namespace nestrel
