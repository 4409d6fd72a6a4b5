// The last confirmed region, remembered across restarts: how it is kept in the settings file, and
// how it is fitted to a desktop that may have changed since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/picker.h"
#include "core/settings_file.h"

namespace nestrel {

// The section of the settings file that holds it, and the overlay's own.
inline constexpr std::string_view LAST_REGION_SECTION = "last-region";
inline constexpr std::string_view OVERLAY_SECTION = "overlay";
inline constexpr std::string_view LOUPE_KEY = "loupe";

// A region in the desktop's own pixels: physical pixels from the virtual screen's origin, so that
// it stays where it was when a monitor left of or above the others comes or goes.
struct RememberedRegion {
  std::int64_t x = 0, y = 0;
  std::int64_t width = 0, height = 0;
  bool operator==(const RememberedRegion&) const = default;
};

// The region held in the file; none when there is none. Throws SettingsDamaged when the section
// is there but its values are no region (missing, not whole numbers, no size).
std::optional<RememberedRegion> readLastRegion(const SettingsFile& file);
void writeLastRegion(SettingsFile& file, const RememberedRegion& region);

// The loupe's switch; on unless the file says "false".
bool readLoupeOn(const SettingsFile& file);
void writeLoupeOn(SettingsFile& file, bool on);

// The region in capture pixels of a desktop whose top-left corner lies at (originX, originY) and
// that is width by height: clamped to it, or none when nothing of it lies there any more.
std::optional<PickRect> fitRegion(const RememberedRegion& region, std::int64_t originX,
                                  std::int64_t originY, std::int64_t width, std::int64_t height);

// A region chosen in capture pixels of that desktop, as it is remembered.
RememberedRegion rememberRegion(const PickRect& chosen, std::int64_t originX, std::int64_t originY);

}  // namespace nestrel
