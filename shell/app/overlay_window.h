// One window of the overlay: its part of the frozen desktop over a monitor or an output, above
// everything, without a frame or a taskbar entry, drawing the picker's elements and feeding it
// the pointer and the keys.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QWidget>
#include <chrono>
#include <optional>
#include <vector>

#include "core/compose.h"
#include "core/picker.h"

namespace nestrel {

class Overlay;
class OverlayBar;

class OverlayWindow : public QWidget {
  Q_OBJECT

 public:
  // The window showing `part` of the overlay's picture (capture pixels), whose top-left corner
  // lies at `origin` in the picker's page pixels.
  OverlayWindow(Overlay& overlay, const QRect& part, QPointF origin);

  // Places the window over the desktop's rectangle, given in physical pixels, then shows it and
  // gives it the keyboard. Throws std::runtime_error with the reason when it cannot be shown there.
  void showOver(const DesktopBounds& bounds);
  // Shows the window full-screen on one output and, if asked, gives it the keyboard: on Wayland,
  // where nothing can place a window or keep it above others. Throws std::runtime_error.
  void showFullScreenOn(QScreen* screen, bool focus);

  // The picker's elements changed: these areas (page pixels) and, when the veil came or went,
  // the hint are painted again, and the bar follows.
  void changed(const std::vector<PickRect>& areas, bool veilChanged);
  // The hint's text changed (a key's notice came or went): its band is painted again.
  void tipChanged();
  // Where a point of the picker lies on the screen, in Qt's global pixels; none outside this
  // window.
  std::optional<QPoint> globalPointOf(PickPoint page) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  PickPoint pageAt(QPointF local) const;
  QRectF local(const PickRect& page) const;
  QRectF tipBox(const QString& text) const;
  void followCursor(QPointF local);
  void noteInput();

  Overlay& overlay_;
  QRect part_;      // capture pixels
  QPointF origin_;  // page pixels
  QImage picture_;  // over the part of the overlay's picture
  OverlayBar* bar_;
  Qt::CursorShape gesture_ = Qt::CrossCursor;      // kept while a gesture holds the pointer
  std::chrono::steady_clock::time_point input_{};  // the last input, for the paint trace
};

}  // namespace nestrel
