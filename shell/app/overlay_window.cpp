// The overlay window's settings.
#include "app/overlay_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <stdexcept>

#include "app/capture_backend.h"
#include "app/page.h"
#include "app/page_scheme.h"

namespace nestrel {

OverlayWindow::OverlayWindow(ShellPage* page) : page_(page), view_(new QWebEngineView(this)) {
  setObjectName("overlay");
  setWindowTitle("Select a region");
  // Bypassing the window manager is what puts the window over panels and docks at exactly the
  // rectangle asked for, keeps it off the taskbar, and lets it take the keyboard without asking.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint);
  // The editor's window may be hidden in the tray: closing this one must not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  page_->setParent(view_);
  page_->setBackgroundColor(Qt::black);
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  page_->load(pageUrl("overlay.html"));
}

void OverlayWindow::showOver(const DesktopBounds& bounds) {
  if (onWayland()) {
    showFullScreenOnWayland();
    return;
  }
  // Qt places windows in device-independent pixels; the desktop's rectangle is physical.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  const QRect wanted(
      static_cast<int>(bounds.originX / ratio), static_cast<int>(bounds.originY / ratio),
      static_cast<int>(bounds.width / ratio), static_cast<int>(bounds.height / ratio));
  setGeometry(wanted);
  if (geometry() != wanted) {
    throw std::runtime_error("the overlay window could not be placed over the desktop");
  }
  show();
  raise();
  activateWindow();
  if (!isVisible()) throw std::runtime_error("the overlay window could not be shown");
}

void OverlayWindow::showFullScreenOnWayland() {
  // A Wayland client can neither place its windows nor keep them above others, and the window
  // manager hints mean nothing there: a full-screen window is what the compositor puts over a
  // whole output, panels included. With several outputs it covers the primary one.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) throw std::runtime_error("there is no output to show the overlay window on");
  winId();
  windowHandle()->setScreen(screen);
  showFullScreen();
  activateWindow();
  if (!isVisible()) throw std::runtime_error("the overlay window could not be shown");
}

}  // namespace nestrel
