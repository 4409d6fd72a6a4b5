// A pinned region: a frameless window above the others showing a region of the frozen desktop
// exactly where it was, moved by a drag, zoomed by the wheel, closed by a double click or Escape.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "core/image.h"
#include "core/pin_view.h"

namespace nestrel {

struct PinActions {
  // The picture as a PNG file, perhaps still being written: to the clipboard, to the editor.
  std::function<void(std::shared_future<std::string> png)> copy;
  std::function<void(std::shared_future<std::string> png)> edit;
  std::function<void()> firstPaint;
};

class PinWindow : public QWidget {
  Q_OBJECT

 public:
  // `x`, `y`: where the picture's top-left pixel lay on the desktop, in physical pixels.
  PinWindow(RgbaImage picture, std::int32_t x, std::int32_t y, PinActions actions);
  ~PinWindow() override;

  void copy();
  void edit();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The window over the place, the picture on whole device pixels inside its border.
  void follow();
  std::shared_future<std::string> png() const;

  RgbaImage pixels_;
  QImage picture_;  // over pixels_, not a copy
  PinActions actions_;
  double ratio_ = 1;
  PinPlace place_;
  QPointF inset_;  // where the picture starts in the window, logical pixels
  bool painted_ = false;
  bool dragging_ = false;
  QPointF dragFrom_;  // the pointer on the desktop at the press
  PinPlace placeFrom_;
};

}  // namespace nestrel
