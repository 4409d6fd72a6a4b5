// What a desktop system must offer a capture: photographs of its monitors and its window list.
// Each system's backend (X11 today) implements it; everything else about a capture is ours.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/compose.h"
#include "core/window_list.h"

namespace nestrel {

struct WindowSnapshot {
  std::vector<WindowRecord> windows;  // top-level windows, front-most first
  std::uint32_t currentDesktop = 0;
};

class CapturePlatform {
 public:
  virtual ~CapturePlatform() = default;
  // Every active monitor in the system's order, photographed in physical pixels with alpha 255.
  // Fails with a CommandFailure carrying the system's text, or NO_MONITOR.
  virtual std::vector<MonitorShot> photographMonitors() = 0;
  // The top-level windows as they are now; an empty list when the system cannot tell.
  virtual WindowSnapshot windows() = 0;
  // Returns once the top-level window `window`, just hidden, is off the screen, or after `limit`.
  // A system that cannot tell waits the whole limit.
  virtual void waitUntilUnmapped(std::uint64_t window, std::chrono::milliseconds limit) {
    (void)window;
    std::this_thread::sleep_for(limit);
  }
};

}  // namespace nestrel
