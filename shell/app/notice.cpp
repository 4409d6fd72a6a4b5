// The notice looks like the overlay's labels: light text on a dark rounded box. It never takes
// the focus or the pointer, so it cannot get in the way of what a person does next.
#include "app/notice.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace nestrel {

namespace {

constexpr int PADDING_X = 14;
constexpr int PADDING_Y = 8;
constexpr int FROM_BOTTOM = 64;
constexpr double RADIUS = 8;
const QColor FILL(0x17, 0x1b, 0x20, 235);
const QColor TEXT(0xe6, 0xe9, 0xee);

}  // namespace

Notice::Notice(const QString& text) : text_(text) {
  setObjectName("notice");
  setWindowTitle(text);
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(text);
  QFont f = QApplication::font();
  f.setPixelSize(14);
  setFont(f);
  const QFontMetricsF metrics(f);
  const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * PADDING_X,
                   static_cast<int>(std::ceil(metrics.height())) + 2 * PADDING_Y);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  setGeometry(QRect(
      QPoint(area.center().x() - size.width() / 2, area.bottom() - FROM_BOTTOM - size.height()),
      size));
}

void Notice::show(const QString& text, int ms) {
  auto* notice = new Notice(text);
  notice->QWidget::show();
  QTimer::singleShot(ms, notice, &QWidget::close);
}

void Notice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()), RADIUS, RADIUS);
  painter.fillPath(box, FILL);
  painter.setPen(TEXT);
  painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace nestrel
