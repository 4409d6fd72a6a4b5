// The overlay window: the frozen desktop over every monitor, above everything, without a frame
// or a taskbar entry, holding the keyboard; the overlay's page, transparent, over the picture.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "core/compose.h"
#include "core/image.h"

class QWebEngineView;

namespace nestrel {

class ShellPage;

class OverlayWindow : public QWidget {
  Q_OBJECT

 public:
  // The overlay of one part of the frozen desktop; part 0 is the only one where one window
  // covers every monitor, and the one on the primary output where each output has its own.
  OverlayWindow(ShellPage* page, int part);
  ShellPage* page() const { return page_; }

  // Shows the window the size of the screens but beside them, where nobody sees it and no
  // photograph of the screens holds it, so that its page lays itself out and draws its first frame
  // before the picture is there. Only where windows can be placed (X11); elsewhere it stays hidden.
  void prepareOutOfSight();

  // The frozen desktop the window paints under its page, in physical pixels, and the rectangle of
  // it that fills the window. Shared, not copied.
  void setPicture(std::shared_ptr<const RgbaImage> picture, const QRect& part);

  // Places the window over the desktop's rectangle, given in physical pixels, then shows it and
  // gives it the keyboard. Throws std::runtime_error with the reason when it cannot be shown there.
  void showOver(const DesktopBounds& bounds);

  // Shows the window full-screen on one output and, if asked, gives it the keyboard: on Wayland,
  // where nothing can place a window or keep it above others. Throws std::runtime_error.
  void showFullScreenOn(QScreen* screen, bool focus);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ShellPage* page_;
  QWebEngineView* view_;
  std::shared_ptr<const RgbaImage> pixels_;
  QImage picture_;  // over this window's part of pixels_
};

}  // namespace nestrel
