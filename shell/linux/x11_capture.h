// The X11 backend of a capture: monitors from XRandR, the screen copy through the MIT shared
// memory extension (or a plain image read where the server refuses it), and the window manager's
// stacking list read through the EWMH properties.
#pragma once

#include <atomic>
#include <string>

#include "core/capture_platform.h"

namespace nestrel {

class X11Capture : public CapturePlatform {
 public:
  // Each call opens its own connection to the display named by DISPLAY, so the capture's worker
  // and the UI thread never share one.
  std::vector<MonitorShot> photographMonitors() override;
  WindowSnapshot windows() override;
  // The window manager's frame around the window is what leaves the screen last; with a
  // compositing manager, one more frame is drawn without it.
  void waitUntilUnmapped(std::uint64_t window, std::chrono::milliseconds limit) override;

  // Whether the last photograph went through shared memory; for the figures of the benchmarks.
  bool lastUsedSharedMemory() const { return sharedMemory_; }

 private:
  std::atomic<bool> sharedMemory_{false};
};

// Whether an X11 display is reachable: on a Wayland session without XWayland there is none.
bool x11DisplayAvailable();

}  // namespace nestrel
