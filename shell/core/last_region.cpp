// The remembered region's four numbers and their fit to the desktop of the moment.
#include "core/last_region.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace nestrel {

namespace {

// Stores the last chosen region and the loupe switch as settings text, and converts the region
// between two coordinate systems. The stored region is in absolute desktop coordinates, while a
// PickRect is relative to the desktop's origin: rememberRegion adds the origin and fitRegion
// subtracts it again. Missing settings are normal, but a region that is incomplete or malformed
// throws SettingsDamaged.
constexpr std::string_view KEYS[] = {"x", "y", "width", "height"};

std::int64_t whole(const SettingsFile& file, std::string_view key) {
  const std::optional<std::string> text = file.get(LAST_REGION_SECTION, key);
  if (!text) throw SettingsDamaged("the last region has no " + std::string(key));
  std::int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  // A desktop is far smaller than this; anything larger is no region a person chose.
  constexpr std::int64_t LIMIT = std::int64_t{1} << 31;
  // The stop check refuses trailing text: "12px" parses as 12 but stops before the end. The range
  // also keeps the sums in fitRegion far from overflow.
  if (text->empty() || error != std::errc() || stop != end || value <= -LIMIT || value >= LIMIT) {
    throw SettingsDamaged("the last region's " + std::string(key) +
                          " is not a whole number: " + *text);
  }
  return value;
}

}  // namespace

std::optional<RememberedRegion> readLastRegion(const SettingsFile& file) {
  const bool any = std::any_of(std::begin(KEYS), std::end(KEYS), [&](std::string_view key) {
    return file.get(LAST_REGION_SECTION, key).has_value();
  });
  // With no key at all nothing was ever remembered; with only some of them, whole() throws for the
  // first one missing.
  if (!any) return std::nullopt;
  const RememberedRegion r{whole(file, "x"), whole(file, "y"), whole(file, "width"),
                           whole(file, "height")};
  // Only the size must be positive; x and y may be negative, as a desktop's origin can be.
  if (r.width <= 0 || r.height <= 0) throw SettingsDamaged("the last region has no size");
  return r;
}

void writeLastRegion(SettingsFile& file, const RememberedRegion& r) {
  file.set(LAST_REGION_SECTION, "x", std::to_string(r.x));
  file.set(LAST_REGION_SECTION, "y", std::to_string(r.y));
  file.set(LAST_REGION_SECTION, "width", std::to_string(r.width));
  file.set(LAST_REGION_SECTION, "height", std::to_string(r.height));
}

bool readLoupeOn(const SettingsFile& file) {
  // A missing key compares unequal too, so the loupe is on unless the text is exactly "false".
  return file.get(OVERLAY_SECTION, LOUPE_KEY) != "false";
}

void writeLoupeOn(SettingsFile& file, bool on) {
  file.set(OVERLAY_SECTION, LOUPE_KEY, on ? "true" : "false");
}

std::optional<PickRect> fitRegion(const RememberedRegion& r, std::int64_t originX,
                                  std::int64_t originY, std::int64_t width, std::int64_t height) {
  // The region is clipped, not moved. On a 1920 by 1080 desktop at origin 0, x -100 with width 400
  // gives left 0 and right 300, so 300 pixels remain.
  const std::int64_t left = std::clamp<std::int64_t>(r.x - originX, 0, width);
  const std::int64_t top = std::clamp<std::int64_t>(r.y - originY, 0, height);
  // Using left as the lower bound keeps the width from going negative: x -500 with width 100 gives
  // left 0 and right 0, which counts as off the desktop.
  const std::int64_t right = std::clamp<std::int64_t>(r.x - originX + r.width, left, width);
  const std::int64_t bottom = std::clamp<std::int64_t>(r.y - originY + r.height, top, height);
  if (right == left || bottom == top) return std::nullopt;
  return PickRect{static_cast<double>(left), static_cast<double>(top),
                  static_cast<double>(right - left), static_cast<double>(bottom - top)};
}

RememberedRegion rememberRegion(const PickRect& chosen, std::int64_t originX,
                                std::int64_t originY) {
  // Rounds to the nearest pixel, halves away from zero, before the origin is added: 10.5 at origin
  // -1920 becomes 11 - 1920 = -1909.
  const auto whole = [](double v) { return static_cast<std::int64_t>(std::llround(v)); };
  return {whole(chosen.x) + originX, whole(chosen.y) + originY, whole(chosen.w), whole(chosen.h)};
}

}  // namespace nestrel
