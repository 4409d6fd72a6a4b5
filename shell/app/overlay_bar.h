// The overlay's action bar: the × that cancels, "Pin", "Copy text", the menu of what else to do
// with the region, and the "Capture" button, drawn as the rest of the overlay's look has them.
#pragma once

#include <QWidget>
#include <functional>

#include "core/settings.h"

namespace nestrel {

class OverlayBar : public QWidget {
  Q_OBJECT

 public:
  // `takeAs` runs for the menu's items, each naming what becomes of the region.
  OverlayBar(std::function<void()> drop, std::function<void()> take, std::function<void()> pin,
             std::function<void()> read, std::function<void(AfterCapture)> takeAs, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace nestrel
