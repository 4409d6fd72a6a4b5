// Which top-level windows the overlay may offer to pick, and where their visible frames lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/capture.h"

namespace nestrel {

// What the window manager says a window is for; only normal windows and dialogs are offered.
enum class WindowType {
  Normal,
  Dialog,
  Utility,
  Toolbar,
  Menu,
  Dock,
  Desktop,
  Splash,
  Notification,
  Transient
};

struct Edges {
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// One top-level window as the platform reads it. Geometry is the client area's, in virtual-screen
// pixels.
struct WindowRecord {
  bool viewable = true;
  bool hidden = false;  // minimised, or hidden by the window manager
  std::string title;
  WindowType type = WindowType::Normal;
  std::optional<std::uint32_t> desktop;  // none when the window does not say
  bool ours = false;                     // a window of this process
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  Edges frame;   // decorations the window manager draws around the client area
  Edges shadow;  // the client's own drawn shadow, inside its area but not part of the window
};

// The desktop number a window on every desktop carries.
inline constexpr std::uint32_t ALL_DESKTOPS = 0xFFFFFFFF;

// The frames of the windows worth offering, in the order given (front-most first), relative to the
// frozen desktop's corner. A window is kept only if it is viewable, not hidden, titled, a normal
// window or a dialog, on the current desktop or on all of them (or says nothing), not ours, and
// its visible frame (client area plus the frame minus the shadow) is at least 9 by 9 pixels.
std::vector<WindowFrame> offeredWindows(const std::vector<WindowRecord>& windows,
                                        std::uint32_t currentDesktop, const FrozenCapture& capture);

}  // namespace nestrel
