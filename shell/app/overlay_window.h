// The overlay window: the frozen desktop's page over every monitor, above everything, without a
// frame or a taskbar entry, holding the keyboard.
#pragma once

#include <QWidget>

#include "core/compose.h"

class QWebEngineView;

namespace nestrel {

class ShellPage;

class OverlayWindow : public QWidget {
  Q_OBJECT

 public:
  explicit OverlayWindow(ShellPage* page);
  ShellPage* page() const { return page_; }

  // Places the window over the desktop's rectangle, given in physical pixels, then shows it and
  // gives it the keyboard. Throws std::runtime_error with the reason when it cannot be shown there.
  void showOver(const DesktopBounds& bounds);

 private:
  void showFullScreenOnWayland();

  ShellPage* page_;
  QWebEngineView* view_;
};

}  // namespace nestrel
