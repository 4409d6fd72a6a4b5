// Painting one part of the overlay and passing its input on. Everything the picker shows is drawn
// here in the window's logical pixels; only the bar is a widget of its own, for its buttons.
#include "app/overlay_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/overlay.h"
#include "app/overlay_bar.h"
#include "app/overlay_loupe.h"
#include "common/diagnostics.h"

namespace nestrel {

namespace {

const QColor DIM(0, 0, 0, 128);                 // 50 % black
const QColor FRAME_LINE(0x00, 0x91, 0xff);      // the hovered window's 2 px border
const QColor FRAME_FILL(0x00, 0x91, 0xff, 31);  // and its 12 % fill
const QColor GRIP_LINE(0, 0, 0, 140);           // 55 % black
const QColor LABEL_FILL(0, 0, 0, 184);          // 72 % black
const QColor TIP_FILL(0, 0, 0, 166);            // 65 % black
constexpr double FRAME_WIDTH = 2;
constexpr double FRAME_RADIUS = 8;
constexpr double GRIP_RADIUS = 2;
constexpr double LABEL_RADIUS = 5;
constexpr double TIP_TOP = 24;
constexpr double TIP_RADIUS = 8;
constexpr double TIP_PADDING_X = 14;
constexpr double TIP_PADDING_Y = 7;

Qt::CursorShape cursorOf(const PickPress& under) {
  if (under.target == PickTarget::Hole) return Qt::SizeAllCursor;
  if (under.target != PickTarget::Grip) return Qt::CrossCursor;
  const std::string& g = under.grip;
  if (g == "nw" || g == "se") return Qt::SizeFDiagCursor;
  if (g == "ne" || g == "sw") return Qt::SizeBDiagCursor;
  if (g == "n" || g == "s") return Qt::SizeVerCursor;
  return Qt::SizeHorCursor;
}

// A line of text in the overlay's font: Chromium's height for it, ascent and descent each
// rounded, which is what the look was measured with.
double lineHeight(const QFontMetricsF& metrics) {
  return std::round(metrics.ascent()) + std::round(metrics.descent());
}

void drawBoxedText(QPainter& painter, const QRectF& box, double padX, double padY,
                   const QFontMetricsF& metrics, const QString& text) {
  painter.setPen(Qt::white);
  painter.drawText(QPointF(box.x() + padX, box.y() + padY + std::round(metrics.ascent())), text);
}

void fillRounded(QPainter& painter, const QRectF& box, double radius, const QColor& colour) {
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  painter.fillPath(path, colour);
}

}  // namespace

OverlayWindow::OverlayWindow(Overlay& overlay, const QRect& part, QPointF origin)
    : overlay_(overlay),
      part_(part),
      origin_(origin),
      bar_(new OverlayBar([this] { overlay_.drop(); }, [this] { overlay_.take(); },
                          [this] { overlay_.pin(); }, [this] { overlay_.read(); },
                          [this](AfterCapture after) { overlay_.takeAs(after); }, this)) {
  setObjectName("overlay");
  setWindowTitle("Select a region");
  // Bypassing the window manager is what puts the window over panels and docks at exactly the
  // rectangle asked for, keeps it off the taskbar, and lets it take the keyboard without asking.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint);
  // The editor's window may be hidden in the tray: closing this one must not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The window paints every pixel itself: the picture, or black where there is none.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  bar_->hide();

  const RgbaImage& pixels = *overlay_.picture_;
  const QRect whole(0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height));
  const QRect shown = part.intersected(whole);
  if (!shown.isEmpty()) {
    // This window's part, read where it is held, without a copy. The alpha is dropped: the parts
    // no monitor covers are transparent black, which the window shows as black either way, and
    // opaque pixels copy straight to the screen where pixels with alpha would be blended.
    const std::size_t stride = pixels.rowBytes();
    picture_ = QImage(pixels.pixels.data() + static_cast<std::size_t>(shown.y()) * stride +
                          static_cast<std::size_t>(shown.x()) * 4,
                      shown.width(), shown.height(), static_cast<qsizetype>(stride),
                      QImage::Format_RGBX8888);
  }
}

PickPoint OverlayWindow::pageAt(QPointF at) const {
  return {at.x() + origin_.x(), at.y() + origin_.y()};
}

QRectF OverlayWindow::local(const PickRect& r) const {
  // On whole device pixels, as a browser lays boxes out: an edge grip centred on a selection of
  // odd size would otherwise straddle two pixels, blurred.
  const double ratio = devicePixelRatioF();
  const auto snap = [ratio](double v) { return std::floor(v * ratio + 0.5) / ratio; };
  const double x = r.x - origin_.x();
  const double y = r.y - origin_.y();
  return QRectF(QPointF(snap(x), snap(y)), QPointF(snap(x + r.w), snap(y + r.h)));
}

QRectF OverlayWindow::tipBox(const QString& text) const {
  const QFontMetricsF metrics(overlay_.font_);
  const double w = metrics.horizontalAdvance(text) + 2 * TIP_PADDING_X;
  const double h = lineHeight(metrics) + 2 * TIP_PADDING_Y;
  // Centred on this window: each output has its own hint.
  const double left = std::round((width() - w) / 2);
  return {left, TIP_TOP, std::round(left + w) - left, h};
}

void OverlayWindow::changed(const std::vector<PickRect>& areas, bool veilChanged) {
  QRegion region;
  const QRect inside = rect();
  for (const PickRect& area : areas) {
    // Out to whole pixels and one beyond, for the edges antialiasing touches.
    const QRectF r = local(area);
    const QRect box(QPoint(static_cast<int>(std::floor(r.left())) - 1,
                           static_cast<int>(std::floor(r.top())) - 1),
                    QPoint(static_cast<int>(std::ceil(r.right())) + 1,
                           static_cast<int>(std::ceil(r.bottom())) + 1));
    region += box.intersected(inside);
  }
  if (veilChanged) region += tipBox(overlay_.tip_).toAlignedRect().adjusted(-1, -1, 1, 1);
  if (!region.isEmpty()) update(region);

  const OverlayLayout& layout = overlay_.layout_;
  if (layout.bar) {
    const QRectF at = local(*layout.bar);
    bar_->move(static_cast<int>(std::round(at.x())), static_cast<int>(std::round(at.y())));
    bar_->show();
  } else {
    bar_->hide();
  }
}

void OverlayWindow::tipChanged() {
  // Whatever the text was, it lay in this band across the window.
  update(QRect(0, 0, width(), static_cast<int>(std::ceil(tipBox(QString()).bottom())) + 2));
}

std::optional<QPoint> OverlayWindow::globalPointOf(PickPoint page) const {
  const QPointF at(page.x - origin_.x(), page.y - origin_.y());
  if (!QRectF(rect()).contains(at)) return std::nullopt;
  return mapToGlobal(
      QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
}

void OverlayWindow::paintEvent(QPaintEvent* event) {
  const auto started = std::chrono::steady_clock::now();
  QPainter painter(this);
  const OverlayLayout& layout = overlay_.layout_;

  // The picture, only where this paint reaches: a pointer's move redraws a few small rectangles
  // of a 4K window.
  if (picture_.isNull()) {
    painter.fillRect(event->rect(), Qt::black);
  } else {
    const double sx = static_cast<double>(picture_.width()) / width();
    const double sy = static_cast<double>(picture_.height()) / height();
    for (const QRect& r : event->region()) {
      painter.drawImage(QRectF(r), picture_,
                        QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy));
    }
  }

  // The dimming: everywhere while nothing is selected, around the selection otherwise. Both are
  // the same fill, so the first drag out of the veil repaints only the selection.
  const QRectF all(rect());
  if (!layout.hole) {
    painter.fillRect(all, DIM);
  } else {
    const QRectF h = local(*layout.hole);
    painter.fillRect(QRectF(QPointF(all.left(), all.top()), QPointF(all.right(), h.top())), DIM);
    painter.fillRect(QRectF(QPointF(all.left(), h.bottom()), QPointF(all.right(), all.bottom())),
                     DIM);
    painter.fillRect(QRectF(QPointF(all.left(), h.top()), QPointF(h.left(), h.bottom())), DIM);
    painter.fillRect(QRectF(QPointF(h.right(), h.top()), QPointF(all.right(), h.bottom())), DIM);
    // Its 1 px white border, inside it.
    painter.fillRect(QRectF(h.left(), h.top(), h.width(), 1), Qt::white);
    painter.fillRect(QRectF(h.left(), h.bottom() - 1, h.width(), 1), Qt::white);
    painter.fillRect(QRectF(h.left(), h.top(), 1, h.height()), Qt::white);
    painter.fillRect(QRectF(h.right() - 1, h.top(), 1, h.height()), Qt::white);
  }

  painter.setRenderHint(QPainter::Antialiasing);
  if (layout.hole) {
    for (const PickRect& grip : layout.grips) {
      const QRectF g = local(grip);
      fillRounded(painter, g, GRIP_RADIUS, Qt::white);
      QPainterPath border;
      border.addRoundedRect(g, GRIP_RADIUS, GRIP_RADIUS);
      QPainterPath inside;
      inside.addRoundedRect(g.adjusted(1, 1, -1, -1), GRIP_RADIUS - 1, GRIP_RADIUS - 1);
      painter.fillPath(border.subtracted(inside), GRIP_LINE);
    }
  }
  if (layout.frame) {
    const QRectF f = local(*layout.frame);
    QPainterPath outer;
    outer.addRoundedRect(f, FRAME_RADIUS, FRAME_RADIUS);
    QPainterPath inner;
    const QRectF in = f.adjusted(FRAME_WIDTH, FRAME_WIDTH, -FRAME_WIDTH, -FRAME_WIDTH);
    inner.addRoundedRect(in, FRAME_RADIUS - FRAME_WIDTH, FRAME_RADIUS - FRAME_WIDTH);
    painter.fillPath(inner, FRAME_FILL);
    painter.fillPath(outer.subtracted(inner), FRAME_LINE);
  }
  painter.setFont(overlay_.font_);
  const QFontMetricsF metrics(overlay_.font_);
  if (layout.label) {
    const QRectF box = local(*layout.label);
    fillRounded(painter, box, LABEL_RADIUS, LABEL_FILL);
    drawBoxedText(painter, box, LABEL_PADDING_X, LABEL_PADDING_Y, metrics,
                  QString::fromStdString(layout.labelText));
  }
  if (layout.bar) {
    // The bar draws itself; its shadow falls on this window.
    const QRectF b = local(*layout.bar);
    painter.drawImage(QPointF(b.x() - BAR_SHADOW_BLUR, b.y() - BAR_SHADOW_BLUR + BAR_SHADOW_OFFSET),
                      overlay_.shadow_);
  }
  if (const QString text = overlay_.tipText(); !text.isEmpty()) {
    const QRectF tip = tipBox(text);
    fillRounded(painter, tip, TIP_RADIUS, TIP_FILL);
    drawBoxedText(painter, tip, TIP_PADDING_X, TIP_PADDING_Y, metrics, text);
  }
  if (overlay_.help_)
    drawKeys(painter, QRectF(rect()).adjusted(0, tipBox(QString()).bottom() + 12, 0, 0),
             overlay_.font_);
  if (overlay_.loupeView_.shown) {
    drawLoupe(painter, overlay_.loupeView_, overlay_.whole_, local(overlay_.loupeView_.box),
              overlay_.font_);
  }

  if (overlay_.trace_) {
    // When the paint ends against the wall clock, for a benchmark driving the pointer from
    // outside; how long it took; how long since the input that caused it; what it covered.
    const auto now = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const QRect r = event->region().boundingRect();
    long long area = 0;
    for (const QRect& part : event->region()) area += 1LL * part.width() * part.height();
    say("overlay paint " + std::to_string(ms(now - started)) + " ms, " +
        (input_.time_since_epoch().count() ? std::to_string(ms(now - input_)) : "-") +
        " ms after the input, at " + std::to_string(QDateTime::currentMSecsSinceEpoch()) + ", " +
        std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
        "x" + std::to_string(r.height()) + " in " + std::to_string(event->region().rectCount()) +
        " rectangles of " + std::to_string(area) + " pixels");
  }
}

void OverlayWindow::noteInput() {
  input_ = std::chrono::steady_clock::now();
}

void OverlayWindow::followCursor(QPointF at) {
  if (overlay_.picker_.drag) {
    setCursor(gesture_);
    return;
  }
  setCursor(cursorOf(hitTest(overlay_.layout_, pageAt(at))));
}

void OverlayWindow::mousePressEvent(QMouseEvent* event) {
  noteInput();
  // A second button pressed during a gesture is part of it.
  if (event->buttons() != event->button()) return;
  gesture_ = cursorOf(hitTest(overlay_.layout_, pageAt(event->position())));
  overlay_.pressed(pageAt(event->position()));
  followCursor(event->position());
}

void OverlayWindow::mouseMoveEvent(QMouseEvent* event) {
  noteInput();
  overlay_.moved(pageAt(event->position()));
  followCursor(event->position());
}

void OverlayWindow::mouseReleaseEvent(QMouseEvent* event) {
  noteInput();
  if (event->buttons() != Qt::NoButton) return;
  overlay_.released();
  followCursor(event->position());
}

void OverlayWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press as any other, then the double click.
  mousePressEvent(event);
  if (event->button() == Qt::LeftButton) overlay_.doubleClicked(pageAt(event->position()));
}

void OverlayWindow::keyPressEvent(QKeyEvent* event) {
  noteInput();
  if (overlay_.exactKey(*event)) {
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:  // the keypad's
      overlay_.key("Enter");
      break;
    case Qt::Key_Escape:
      overlay_.key("Escape");
      break;
    case Qt::Key_Menu:
      overlay_.menu();
      break;
    case Qt::Key_P:
    case Qt::Key_T:
      // The letters alone: with Ctrl or Alt they are some other program's shortcut.
      if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
      }
      overlay_.key(event->key() == Qt::Key_P ? "p" : "t");
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void OverlayWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key arrived as a key already.
  if (event->reason() != QContextMenuEvent::Keyboard) overlay_.menu();
  event->accept();
}

void OverlayWindow::closeEvent(QCloseEvent* event) {
  // Closed by the desktop rather than by the overlay's end: that is a cancel, or the capture
  // would stay held with nothing left to end it.
  if (event->spontaneous()) {
    overlay_.drop();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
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
  setFocus();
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
  if (focus) {
    activateWindow();
    setFocus();
  }
  if (!isVisible()) throw std::runtime_error("the overlay window could not be shown");
}

}  // namespace nestrel
