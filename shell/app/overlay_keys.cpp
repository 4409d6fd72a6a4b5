// The overlay's keys for exact work: arrows by capture pixels, C for the colour under the pointer,
// L for the last region, M for the loupe, ? for the keys themselves. Each acts on the one picker;
// what it changes is repainted as any pointer move is.
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

#include "app/capture_backend.h"
#include "app/overlay.h"
#include "app/overlay_window.h"
#include "app/settings_store.h"
#include "core/picker_keys.h"

namespace nestrel {

namespace {

constexpr int NOTICE_MS = 2500;

std::optional<Arrow> arrowOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return Arrow::Left;
    case Qt::Key_Right:
      return Arrow::Right;
    case Qt::Key_Up:
      return Arrow::Up;
    case Qt::Key_Down:
      return Arrow::Down;
    default:
      return std::nullopt;
  }
}

}  // namespace

void Overlay::setDesktopOrigin(std::int64_t x, std::int64_t y) {
  originX_ = x;
  originY_ = y;
}

bool Overlay::followPointer(PickPoint at) {
  if (warpedTo_) {
    // The move that putting the pointer on the loupe's pixel caused: the aim is already there,
    // and the pointer's whole logical pixel must not round it away.
    const bool ours = std::abs(at.x - warpedTo_->x) < 1 && std::abs(at.y - warpedTo_->y) < 1;
    warpedTo_.reset();
    if (ours) return false;
  }
  return aimAt(loupe_, picker_, at);
}

void Overlay::warpPointer() {
  // Wayland lets no program move the pointer: there the loupe alone shows where the arrows went.
  if (!loupe_.aim || onWayland()) return;
  const PickPoint page = pagePointOf(picker_, *loupe_.aim);
  for (OverlayWindow* window : windows_) {
    if (const std::optional<QPoint> global = window->globalPointOf(page)) {
      warpedTo_ = page;
      QCursor::setPos(*global);
      return;
    }
  }
}

void Overlay::notify(const QString& text) {
  if (!noticeTimer_) {
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
      notice_.clear();
      for (OverlayWindow* window : windows_) window->tipChanged();
    });
  }
  notice_ = text;
  noticeTimer_->start(NOTICE_MS);
  for (OverlayWindow* window : windows_) window->tipChanged();
}

QString Overlay::tipText() const {
  if (!notice_.isEmpty()) return notice_;
  return layout_.veil ? tip_ : QString();
}

bool Overlay::exactKey(const QKeyEvent& event) {
  if (!picker_.usable) return false;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (event.key() == Qt::Key_Question ||
      (event.key() == Qt::Key_Slash && mods.testFlag(Qt::ShiftModifier))) {
    help_ = !help_;
    for (OverlayWindow* window : windows_) window->update();
    return true;
  }
  if (help_ && event.key() == Qt::Key_Escape) {
    help_ = false;
    for (OverlayWindow* window : windows_) window->update();
    return true;
  }
  if (const std::optional<Arrow> arrow = arrowOf(event.key())) {
    // The arrows belong to a gesture's pointer until it is let go.
    if (picker_.drag) return true;
    const bool tenfold = mods.testFlag(Qt::ShiftModifier);
    if (picker_.sel) {
      // Alt for an edge; Ctrl as well, where a desktop keeps Alt with arrows for itself.
      const bool edge = mods.testAnyFlags(Qt::AltModifier | Qt::ControlModifier);
      if (keyMove(picker_, KeyMove{*arrow, tenfold, edge})) changed();
      return true;
    }
    const std::int64_t step = tenfold ? 10 : 1;
    const std::int64_t dx = *arrow == Arrow::Left ? -step : *arrow == Arrow::Right ? step : 0;
    const std::int64_t dy = *arrow == Arrow::Up ? -step : *arrow == Arrow::Down ? step : 0;
    if (nudgeAim(loupe_, picker_, dx, dy)) {
      warpPointer();
      changed();
    }
    return true;
  }
  switch (event.key()) {
    case Qt::Key_C: {
      const std::optional<std::string> colour = aimedColour(loupe_, *picture_);
      if (!colour) {
        notify("Point at a pixel to copy its colour");
        return true;
      }
      QGuiApplication::clipboard()->setText(QString::fromStdString(*colour), QClipboard::Clipboard);
      notify("Copied " + QString::fromStdString(*colour));
      return true;
    }
    case Qt::Key_L: {
      const std::optional<RememberedRegion> last = recallLastRegion();
      if (!last) {
        notify("No region remembered yet");
        return true;
      }
      const std::optional<PickRect> fitted =
          fitRegion(*last, originX_, originY_, picture_->width, picture_->height);
      if (!fitted || !selectPixels(picker_, *fitted)) {
        notify("The last region lies off this desktop");
        return true;
      }
      changed();
      return true;
    }
    case Qt::Key_M:
      loupe_.on = !loupe_.on;
      storeLoupeOn(loupe_.on);
      changed();
      notify(loupe_.on ? "Magnifier on" : "Magnifier off");
      return true;
    default:
      return false;
  }
}

}  // namespace nestrel
