// The window filter and frame arithmetic.
#include "core/window_list.h"

#include <algorithm>
#include <limits>

namespace nestrel {

namespace {

// Saturates instead of wrapping: a sum of 2147483657 becomes 2147483647.
std::int32_t narrowed(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool offered(const WindowRecord& w, std::uint32_t currentDesktop) {
  if (!w.viewable || w.hidden || w.title.empty()) return false;
  if (w.type != WindowType::Normal && w.type != WindowType::Dialog) return false;
  // An unset desktop skips this test, so such a window passes whatever `currentDesktop` is.
  if (w.desktop && *w.desktop != currentDesktop && *w.desktop != ALL_DESKTOPS) return false;
  return !w.ours;
}

}  // namespace

std::vector<WindowFrame> offeredWindows(const std::vector<WindowRecord>& windows,
                                        std::uint32_t currentDesktop,
                                        const FrozenCapture& capture) {
  std::vector<WindowFrame> frames;
  for (const WindowRecord& w : windows) {
    if (!offered(w, currentDesktop)) continue;
    // Widening the first operand keeps the whole sum in 64 bits, where 32-bit edges cannot
    // overflow it. With x 100, no frame and a left shadow of 20, left is 120.
    const std::int64_t left = std::int64_t{w.x} - w.frame.left + w.shadow.left;
    const std::int64_t top = std::int64_t{w.y} - w.frame.top + w.shadow.top;
    const std::int64_t width =
        std::int64_t{w.width} + w.frame.left + w.frame.right - w.shadow.left - w.shadow.right;
    const std::int64_t height =
        std::int64_t{w.height} + w.frame.top + w.frame.bottom - w.shadow.top - w.shadow.bottom;
    // Tested before narrowing; this also drops negative sizes, left when the shadows exceed the
    // client area.
    if (width < 9 || height < 9) continue;
    // Only the position shifts by the capture's origin: left 120 with originX -1920 gives 2040.
    frames.push_back(WindowFrame{narrowed(left - capture.originX), narrowed(top - capture.originY),
                                 narrowed(width), narrowed(height)});
  }
  return frames;
}

}  // namespace nestrel
