// The captures for exact work: after a countdown, and of the last region without an overlay; and
// remembering each delivered region for them.
#include <QTimer>
#include <chrono>

#include "app/countdown.h"
#include "app/overlay.h"
#include "app/settings_store.h"
#include "app/shell.h"
#include "common/diagnostics.h"
#include "core/last_region.h"

namespace nestrel {

namespace {

// The countdown's window is gone from the screen long before this on any desktop.
constexpr std::chrono::milliseconds COUNTDOWN_GONE_LIMIT{150};

}  // namespace

void Shell::captureWith(const CaptureOptions& options) {
  if (options.delaySeconds <= 0) {
    requestCapture(options.lastRegion);
    return;
  }
  if (countdown_) {
    say("a delayed capture is counting down already");
    return;
  }
  trace("countdown started");
  const bool lastRegion = options.lastRegion;
  countdown_ = new Countdown(
      options.delaySeconds,
      [this, lastRegion](std::uint64_t window) {
        trace("countdown ended");
        // The photograph waits, on a worker, until the countdown is off the screen.
        workers_.start([this, window, lastRegion] {
          if (capture_) capture_->waitUntilUnmapped(window, COUNTDOWN_GONE_LIMIT);
          QMetaObject::invokeMethod(
              this, [this, lastRegion] { requestCapture(lastRegion); }, Qt::QueuedConnection);
        });
      },
      [this] { trace("countdown cancelled"); });
}

bool Shell::takeLastRegion(const DesktopBounds& bounds, const RgbaImage& picture) {
  const std::optional<RememberedRegion> last = recallLastRegion();
  if (!last) {
    say("no region is remembered yet; choose one on the overlay");
    return false;
  }
  const std::optional<PickRect> fitted =
      fitRegion(*last, bounds.originX, bounds.originY, picture.width, picture.height);
  if (!fitted) {
    say("the last region lies off this desktop; choose one on the overlay");
    return false;
  }
  trace("last region taken");
  // The screenshot goes to the editor as after Enter on the overlay, and it starts meanwhile.
  if (overlayShown(life_) == EditorAction::Start) ensureEditor();
  PickerCommand chosen{
      PickerCommand::Kind::Chosen, fitted->x, fitted->y, fitted->w, fitted->h, std::nullopt};
  // Later: this runs inside the capture's own wait for its overlay.
  QMetaObject::invokeMethod(
      this, [this, chosen] { overlayCommand(chosen); }, Qt::QueuedConnection);
  return true;
}

void Shell::rememberChosen(const PickerCommand& command) {
  storeLastRegion(
      rememberRegion({command.x, command.y, command.width, command.height}, desktopX_, desktopY_));
}

}  // namespace nestrel
