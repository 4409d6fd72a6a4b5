// Which system photographs the desktop: chosen once at start from the window platform Qt runs on.
#pragma once

#include <memory>

#include "core/capture_platform.h"

namespace nestrel {

// Whether our windows are Wayland surfaces, which can neither be placed nor kept above others.
bool onWayland();

// The desktop portal under Wayland (or where only a Wayland display is reachable), X11 under X;
// none on platforms with no desktop to photograph (offscreen, VNC).
std::unique_ptr<CapturePlatform> captureBackend();

}  // namespace nestrel
