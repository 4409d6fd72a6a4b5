// One capture's overlay: the frozen desktop in one window or in one per output, and the one
// picker that every window feeds and draws.
#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/capture.h"
#include "core/compose.h"
#include "core/image.h"
#include "core/loupe.h"
#include "core/picker.h"
#include "core/picker_commands.h"
#include "core/picker_gestures.h"
#include "core/picker_layout.h"

class QKeyEvent;
class QScreen;
class QTimer;

namespace nestrel {

class OverlayWindow;

class Overlay : public QObject {
  Q_OBJECT

 public:
  // picture: the frozen desktop, capture pixels, shared not copied; windows: frames in capture
  // pixels, front-most first (empty: nothing to click). `send` runs on the UI thread with the
  // picker's Chosen or Cancelled command (never None).
  Overlay(std::shared_ptr<const RgbaImage> picture, std::vector<WindowFrame> windows,
          std::function<void(const PickerCommand&)> send, QObject* parent = nullptr);
  ~Overlay() override;  // its windows go with it

  // X11: one window over every monitor, placed over the desktop's rectangle (physical pixels),
  // holding the keyboard. Throws std::runtime_error when it cannot be shown there.
  void showOver(const DesktopBounds& bounds);
  // Wayland: one full-screen window per output showing its part (capture pixels); the first gets
  // the keyboard. Throws std::runtime_error.
  void showPerOutput(const std::vector<std::pair<QScreen*, QRect>>& parts);
  // Where the picture's top-left corner lies on the virtual screen, for the last region, which is
  // remembered there (overlay_keys.cpp).
  void setDesktopOrigin(std::int64_t x, std::int64_t y);

 private:
  friend class OverlayWindow;

  // The picker over the whole picture, its page pixels the windows' logical pixels at `ratio`.
  void start(double ratio);
  OverlayWindow* addWindow(const QRect& part, double ratio);
  OverlayLayout currentLayout() const;
  // After any input: every window repaints what changed in its part.
  void changed();
  void sendCommand(const PickerCommand& command);

  // The windows' input, in page pixels.
  void pressed(PickPoint at);
  void moved(PickPoint at);
  void released();
  void doubleClicked(PickPoint at);
  void key(std::string_view name);
  void menu();
  void take();
  void takeAs(AfterCapture after);
  void drop();
  void pin();
  void read();

  // The keys for exact work, the loupe and the help (overlay_keys.cpp). Returns whether the key
  // was one of them.
  bool exactKey(const QKeyEvent& event);
  // The pointer moved: the loupe follows it. Returns whether the loupe changed.
  bool followPointer(PickPoint at);
  // Puts the real pointer on the loupe's pixel after an arrow moved it, where the desktop allows.
  void warpPointer();
  // A line in the hint's place for a moment: what a key did.
  void notify(const QString& text);
  // The hint's text as it shows now; empty when none shows.
  QString tipText() const;

  std::shared_ptr<const RgbaImage> picture_;
  std::vector<PickRect> frames_;  // capture pixels
  std::function<void(const PickerCommand&)> send_;
  Picker picker_;
  OverlayLayout layout_;
  OverlayMetrics metrics_;
  QFont font_;     // the label's and the hint's: 13 px of the desktop's interface font
  QString tip_;    // the hint
  QImage shadow_;  // the bar's, blurred once
  bool trace_ = false;
  std::vector<OverlayWindow*> windows_;
  // The whole picture for the loupe, read where it is held.
  QImage whole_;
  Loupe loupe_;
  LoupeView loupeView_;
  std::optional<PickPoint> warpedTo_;  // the pointer was put here: its move is not the person's
  QString notice_;
  QTimer* noticeTimer_ = nullptr;
  bool help_ = false;
  std::int64_t originX_ = 0, originY_ = 0;
};

}  // namespace nestrel
