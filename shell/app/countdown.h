// The countdown of a delayed capture: a small box at the top of the screen with the seconds left,
// gone from the screen before the photograph; Escape or a click on it cancels.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace nestrel {

class EscapeGrab;

class Countdown : public QWidget {
  Q_OBJECT

 public:
  // Shows itself at once. `finished` runs with its window's id once the seconds are up and it is
  // hidden (the photograph waits until that window is off the screen), `cancelled` on Escape or a
  // click; then it deletes itself.
  Countdown(int seconds, std::function<void(std::uint64_t window)> finished,
            std::function<void()> cancelled);
  ~Countdown() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void tick();
  void cancel();
  QString text() const;

  int left_;
  std::function<void(std::uint64_t)> finished_;
  std::function<void()> cancelled_;
  QTimer* timer_;
  std::unique_ptr<EscapeGrab> escape_;
  QSocketNotifier* escapeNotifier_ = nullptr;
};

}  // namespace nestrel
