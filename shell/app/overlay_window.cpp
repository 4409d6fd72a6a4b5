// The overlay window's settings.
#include "app/overlay_window.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <stdexcept>

#include "app/capture_backend.h"
#include "editor/page.h"
#include "editor/page_scheme.h"

namespace nestrel {

OverlayWindow::OverlayWindow(ShellPage* page, int part)
    : page_(page), view_(new QWebEngineView(this)) {
  setObjectName("overlay");
  setWindowTitle("Select a region");
  // Bypassing the window manager is what puts the window over panels and docks at exactly the
  // rectangle asked for, keeps it off the taskbar, and lets it take the keyboard without asking.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint);
  // The editor's window may be hidden in the tray: closing this one must not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, true);
  // The window paints every pixel itself: the picture, or black until there is one.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  page_->setParent(view_);
  // The page draws the dimming, the selection and its controls; the picture shows through it.
  // The web engine would take far longer to receive, decode and composite a 4K desktop than
  // the window takes to paint it.
  page_->setBackgroundColor(Qt::transparent);
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // The page asks for the size of its own part.
  QUrl url = pageUrl("overlay.html");
  if (part > 0) url.setQuery(QStringLiteral("part=%1").arg(part));
  page_->load(url);
}

void OverlayWindow::prepareOutOfSight() {
  if (onWayland()) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect screens = screen->virtualGeometry();
  // Right of every screen: outside the root window, so no photograph of it holds this window.
  setGeometry(QRect(screens.right() + 1 + 64, screens.top(), screens.width(), screens.height()));
  // Shown, it must not take the focus from the window being photographed, whose look changes.
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  show();
  setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void OverlayWindow::setPicture(std::shared_ptr<const RgbaImage> picture, const QRect& part) {
  pixels_ = std::move(picture);
  const QRect whole =
      pixels_ ? QRect(0, 0, static_cast<int>(pixels_->width), static_cast<int>(pixels_->height))
              : QRect();
  const QRect shown = part.intersected(whole);
  if (shown.isEmpty()) {
    picture_ = QImage();
  } else {
    // This window's part, read where it is held, without a copy. The alpha is dropped: the parts
    // no monitor covers are transparent black, which the window shows as black either way, and
    // opaque pixels copy straight to the screen where pixels with alpha would be blended.
    const std::size_t stride = pixels_->rowBytes();
    picture_ = QImage(pixels_->pixels.data() + static_cast<std::size_t>(shown.y()) * stride +
                          static_cast<std::size_t>(shown.x()) * 4,
                      shown.width(), shown.height(), static_cast<qsizetype>(stride),
                      QImage::Format_RGBX8888);
  }
  update();
}

void OverlayWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (picture_.isNull()) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  // The part is in physical pixels and fills the window; only what needs painting is drawn.
  const QRect target = event->rect();
  const double sx = static_cast<double>(picture_.width()) / width();
  const double sy = static_cast<double>(picture_.height()) / height();
  painter.drawImage(
      QRectF(target), picture_,
      QRectF(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy));
}

void OverlayWindow::showOver(const DesktopBounds& bounds) {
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

void OverlayWindow::showFullScreenOn(QScreen* screen, bool focus) {
  // A Wayland client can neither place its windows nor keep them above others, and the window
  // manager hints mean nothing there: a full-screen window is what the compositor puts over a
  // whole output, panels included.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  winId();
  windowHandle()->setScreen(screen);
  setGeometry(screen->geometry());
  showFullScreen();
  if (focus) activateWindow();
  if (!isVisible()) throw std::runtime_error("the overlay window could not be shown");
}

}  // namespace nestrel
