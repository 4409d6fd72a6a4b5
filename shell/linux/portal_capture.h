// The Wayland backend of a capture: the desktop photographed by the desktop portal's Screenshot
// request over the session bus. Wayland gives no window list, so none is offered.
#pragma once

#include <atomic>

#include "core/capture_platform.h"

namespace nestrel {

class PortalCapture : public CapturePlatform {
 public:
  // Asks without a dialog and waits for the answer on the calling thread, which needs no event
  // loop of its own. The picture arrives as one photograph at 0,0 of every output together.
  std::vector<MonitorShot> photographMonitors() override;
  WindowSnapshot windows() override { return {}; }

 private:
  std::atomic<unsigned> requests_{0};
};

}  // namespace nestrel
