// The countdown never takes the focus: what a delayed capture is for is a menu or a tooltip that
// closes as soon as its program loses the keyboard.
#include "app/countdown.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>

#include "app/capture_backend.h"
#include "linux/escape_grab.h"

namespace nestrel {

namespace {

constexpr int TOP = 24;
constexpr int PADDING_X = 14;
constexpr int PADDING_Y = 8;

}  // namespace

Countdown::Countdown(int seconds, std::function<void(std::uint64_t)> finished,
                     std::function<void()> cancelled)
    : left_(seconds),
      finished_(std::move(finished)),
      cancelled_(std::move(cancelled)),
      timer_(new QTimer(this)) {
  setObjectName("countdown");
  setWindowTitle("nestrel countdown");
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus;
  // On X11 it is placed above everything without the window manager; Wayland places it itself.
  if (!onWayland()) flags |= Qt::X11BypassWindowManagerHint;
  setWindowFlags(flags);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCursor(Qt::PointingHandCursor);
  QFont big = font();
  big.setPixelSize(15);
  big.setWeight(QFont::DemiBold);
  setFont(big);
  const QFontMetricsF metrics(big);
  // As wide as the widest text it will show, so it never changes size while counting.
  const double w = metrics.horizontalAdvance("Capture in 60 s \u00b7 Esc cancels");
  setFixedSize(static_cast<int>(std::ceil(w)) + 2 * PADDING_X,
               static_cast<int>(std::ceil(metrics.height())) + 2 * PADDING_Y);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + TOP);
  }
  if (!onWayland()) {
    escape_ = std::make_unique<EscapeGrab>();
    if (escape_->descriptor() >= 0) {
      escapeNotifier_ = new QSocketNotifier(escape_->descriptor(), QSocketNotifier::Read, this);
      connect(escapeNotifier_, &QSocketNotifier::activated, this, [this] {
        if (escape_->pressed()) cancel();
      });
    }
  }
  connect(timer_, &QTimer::timeout, this, &Countdown::tick);
  timer_->start(1000);
  show();
}

Countdown::~Countdown() {
  delete escapeNotifier_;
}

QString Countdown::text() const {
  return QString("Capture in %1 s \u00b7 Esc cancels").arg(left_);
}

void Countdown::tick() {
  --left_;
  if (left_ > 0) {
    update();
    return;
  }
  timer_->stop();
  // The grab goes first: Escape belongs to the desktop again once the photograph is taken.
  delete escapeNotifier_;
  escapeNotifier_ = nullptr;
  escape_.reset();
  const std::uint64_t window = winId();
  hide();
  if (finished_) finished_(window);
  deleteLater();
}

void Countdown::cancel() {
  if (!timer_->isActive()) return;
  timer_->stop();
  hide();
  if (cancelled_) cancelled_();
  deleteLater();
}

void Countdown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x17, 0x1b, 0x20));
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

void Countdown::mousePressEvent(QMouseEvent*) {
  cancel();
}

void Countdown::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace nestrel
