// The overlay's action bar: the × that cancels, "Pin", "Copy text" and the "Capture" button,
// drawn as the rest of the overlay's look has them.
#pragma once

#include <QWidget>
#include <functional>

namespace nestrel {

class OverlayBar : public QWidget {
  Q_OBJECT

 public:
  OverlayBar(std::function<void()> drop, std::function<void()> take, std::function<void()> pin,
             std::function<void()> read, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace nestrel
