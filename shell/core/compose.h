// One picture of the whole desktop from one photograph per monitor.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image.h"

namespace nestrel {

inline constexpr const char* NO_MONITOR = "no monitor to capture";

// One monitor's photograph: its virtual-screen position and size in physical pixels, and its
// pixels as 8-bit RGBA, rows top to bottom.
struct MonitorShot {
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// The rectangle that holds every monitor: its top-left corner is the smallest left and top edge.
struct DesktopBounds {
  std::int32_t originX = 0, originY = 0;
  std::uint32_t width = 1, height = 1;  // at least 1
};

// Fails with NO_MONITOR for an empty list.
DesktopBounds desktopBounds(const std::vector<MonitorShot>& monitors);

// The monitors copied unblended into one picture of their bounds, in order, so a later monitor
// wins where they overlap; what no monitor covers stays fully transparent. Fails with NO_MONITOR
// for an empty list, and with a text naming the monitor whose pixels do not fill its size.
RgbaImage composeDesktop(std::vector<MonitorShot> monitors, DesktopBounds* bounds = nullptr);

}  // namespace nestrel
