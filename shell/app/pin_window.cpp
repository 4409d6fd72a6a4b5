// The pin draws its picture at its own pixels: at 100 % one picture pixel is one device pixel,
// however the display is scaled, so text in it stays as sharp as it was on screen.
#include "app/pin_window.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "app/capture_backend.h"
#include "core/png_quick.h"

namespace nestrel {

namespace {

// A line of the accent colour around the picture, outside it, so that the pin reads as a window
// on light and dark alike and the picture keeps its place.
constexpr int BORDER = 1;
const QColor BORDER_COLOUR(0x00, 0x91, 0xff);
constexpr double WHEEL_NOTCH = 120;

}  // namespace

PinWindow::PinWindow(RgbaImage picture, std::int32_t x, std::int32_t y, PinActions actions)
    : pixels_(std::move(picture)), actions_(std::move(actions)) {
  setObjectName("pin");
  setWindowTitle("Pinned region");
  // Above the others through the window manager's "above" state; no taskbar entry, since a
  // person may pin several.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
  setAttribute(Qt::WA_DeleteOnClose);
  // The editor may be closed: a pin must not end the program by closing.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::SizeAllCursor);
  setToolTip("Drag to move, wheel to zoom, Ctrl+C to copy, Ctrl+E to edit, Escape to close");
  picture_ = QImage(pixels_.pixels.data(), static_cast<int>(pixels_.width),
                    static_cast<int>(pixels_.height), static_cast<qsizetype>(pixels_.rowBytes()),
                    QImage::Format_RGBX8888);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ratio_ = screen ? screen->devicePixelRatio() : 1.0;
  place_ = pinnedAt(x, y, ratio_);
  follow();
}

PinWindow::~PinWindow() = default;

void PinWindow::follow() {
  const double w = pinExtent(pixels_.width, place_.zoom, ratio_);
  const double h = pinExtent(pixels_.height, place_.zoom, ratio_);
  // Windows are placed on whole logical pixels; the picture is shifted inside by what is left,
  // so that at a display scale of 2 a region cut at an odd pixel still shows there. A place a
  // hair short of a whole pixel, as zooming in and out leaves it, counts as that pixel.
  constexpr double HAIR = 0.01;
  const double left = std::floor(place_.x + HAIR) - BORDER;
  const double top = std::floor(place_.y + HAIR) - BORDER;
  inset_ = QPointF(place_.x - left, place_.y - top);
  const QRect frame(static_cast<int>(left), static_cast<int>(top),
                    static_cast<int>(std::ceil(inset_.x() + w + BORDER - HAIR)),
                    static_cast<int>(std::ceil(inset_.y() + h + BORDER - HAIR)));
  setGeometry(frame);
  update();
}

void PinWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), BORDER_COLOUR);
  const QRectF target(
      inset_, QSizeF(pixels_.width * place_.zoom / ratio_, pixels_.height * place_.zoom / ratio_));
  // Below 100 % smoothly; above it pixels grow as squares, which is what a zoom is for.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, place_.zoom < 1);
  painter.drawImage(target, picture_);
  if (!painted_) {
    painted_ = true;
    if (actions_.firstPaint) actions_.firstPaint();
  }
}

void PinWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A Wayland client cannot place its windows: the compositor moves it.
  if (onWayland() && windowHandle() && windowHandle()->startSystemMove()) return;
  dragging_ = true;
  dragFrom_ = event->globalPosition();
  placeFrom_ = place_;
}

void PinWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPointF by = event->globalPosition() - dragFrom_;
  place_.x = placeFrom_.x + by.x();
  place_.y = placeFrom_.y + by.y();
  follow();
}

void PinWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void PinWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) close();
}

void PinWindow::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / WHEEL_NOTCH;
  const QPointF at = event->globalPosition();
  const PinPlace next = zoomPin(place_, notches, at.x(), at.y());
  if (next == place_) return;
  place_ = next;
  placeFrom_ = next;
  dragFrom_ = at;
  follow();
  event->accept();
}

void PinWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->key() == Qt::Key_E && event->modifiers() == Qt::ControlModifier) {
    edit();
  } else if (event->key() == Qt::Key_Escape) {
    close();
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void PinWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("Copy", QKeySequence::Copy, this, &PinWindow::copy);
  menu.addAction("Open in editor", QKeySequence(Qt::CTRL | Qt::Key_E), this, &PinWindow::edit);
  if (place_.zoom != 1) {
    menu.addAction("Actual size", this, [this] {
      place_.zoom = 1;
      follow();
    });
  }
  menu.addSeparator();
  menu.addAction("Close", QKeySequence(Qt::Key_Escape), this, &QWidget::close);
  menu.exec(event->globalPos());
}

std::shared_future<std::string> PinWindow::png() const {
  // Written on another thread: the clipboard is taken at once and the bytes follow when read.
  return std::async(std::launch::async, [pixels = pixels_] { return encodePngQuick(pixels); })
      .share();
}

void PinWindow::copy() {
  if (actions_.copy) actions_.copy(png());
}

void PinWindow::edit() {
  if (actions_.edit) actions_.edit(png());
}

}  // namespace nestrel
