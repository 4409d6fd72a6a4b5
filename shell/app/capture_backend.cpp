// The capture backend for the session the shell runs in.
#include "app/capture_backend.h"

#include <QGuiApplication>

#include "linux/portal_capture.h"
#include "linux/x11_capture.h"

namespace nestrel {

bool onWayland() {
  return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

std::unique_ptr<CapturePlatform> captureBackend() {
  if (onWayland()) return std::make_unique<PortalCapture>();
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    return std::make_unique<X11Capture>();
  }
  // A Wayland session without XWayland still has a portal that can photograph it.
  if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !x11DisplayAvailable()) {
    return std::make_unique<PortalCapture>();
  }
  return nullptr;
}

}  // namespace nestrel
