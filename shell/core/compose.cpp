// Composing the monitors' photographs.
#include "core/compose.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/failure.h"

namespace nestrel {

// Finds the rectangle around all monitors and copies each photograph into its place there.
// Positions on the virtual screen may be negative, so they are turned into offsets from the
// rectangle's top-left corner. The bounds come first, then the size checks, and only then are
// pixels moved or copied. The composing function owns its photographs and uses them up.
DesktopBounds desktopBounds(const std::vector<MonitorShot>& monitors) {
  if (monitors.empty()) throw CommandFailure(NO_MONITOR);
  // Edges are kept in 64 bits because a position plus a width can pass the 32-bit range. A monitor
  // 1920 wide at x 0 and one 1280 wide at x -1280 give left -1280, right 1920 and width 3200.
  std::int64_t left = std::numeric_limits<std::int64_t>::max(), top = left;
  std::int64_t right = std::numeric_limits<std::int64_t>::min(), bottom = right;
  for (const MonitorShot& m : monitors) {
    left = std::min<std::int64_t>(left, m.x);
    top = std::min<std::int64_t>(top, m.y);
    right = std::max<std::int64_t>(right, std::int64_t{m.x} + m.width);
    bottom = std::max<std::int64_t>(bottom, std::int64_t{m.y} + m.height);
  }
  const auto size = [](std::int64_t extent) {
    if (extent > std::numeric_limits<std::uint32_t>::max()) {
      throw CommandFailure("the monitors span more than a picture can hold");
    }
    // Monitors of no size still give a picture of one pixel each way.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(extent, 1));
  };
  return DesktopBounds{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                       size(right - left), size(bottom - top)};
}

RgbaImage composeDesktop(std::vector<MonitorShot> monitors, DesktopBounds* boundsOut) {
  const DesktopBounds bounds = desktopBounds(monitors);
  // Filled in before the pixel checks, so the caller has the bounds even when one of those throws.
  if (boundsOut) *boundsOut = bounds;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorShot& m = monitors[i];
    // The copies below read width * height * 4 bytes without looking at the buffer's length, so a
    // short one must stop here. A longer one passes.
    if (m.rgba.size() < std::size_t{m.width} * m.height * 4) {
      throw CommandFailure("the pixels of monitor " + std::to_string(i + 1) + " (" +
                           std::to_string(m.rgba.size()) + " bytes) do not fill an image of " +
                           std::to_string(m.width) + " by " + std::to_string(m.height));
    }
  }
  if (std::uint64_t{bounds.width} * bounds.height * 4 > (std::uint64_t{1} << 32)) {
    throw CommandFailure("the monitors span more than a picture can hold");
  }
  // The common case, one monitor: its photograph is the picture, without a copy.
  if (monitors.size() == 1 && monitors[0].width == bounds.width &&
      monitors[0].height == bounds.height) {
    RgbaImage image;
    image.width = bounds.width;
    image.height = bounds.height;
    image.pixels = std::move(monitors[0].rgba);
    // Cuts off bytes beyond the last row, which the check above lets through.
    image.pixels.resize(image.rowBytes() * image.height);
    return image;
  }
  RgbaImage image = transparentImage(bounds.width, bounds.height);
  for (MonitorShot& m : monitors) {
    // Never negative, since the origin is the smallest edge: with monitors at x -1280 and 0, the
    // offsets are 0 and 1280.
    const std::size_t left = static_cast<std::size_t>(std::int64_t{m.x} - bounds.originX);
    const std::size_t top = static_cast<std::size_t>(std::int64_t{m.y} - bounds.originY);
    const std::size_t rowBytes = std::size_t{m.width} * 4;
    for (std::size_t row = 0; row < m.height; ++row) {
      // Rows are copied one at a time because the picture's rows are bounds.width long, not
      // m.width. In a picture 3200 wide, row 2 of a monitor at left 1280 and top 0 starts at byte
      // (2 * 3200 + 1280) * 4 = 30720.
      std::memcpy(image.pixels.data() + ((top + row) * bounds.width + left) * 4,
                  m.rgba.data() + row * rowBytes, rowBytes);
    }
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    std::vector<std::uint8_t>().swap(m.rgba);  // each photograph goes as soon as it is copied
  }
  return image;
}

}  // namespace nestrel
