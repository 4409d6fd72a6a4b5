// The shell's pins and readings: pin windows over the desktop, a reading waited for on a worker,
// the text on the clipboard, and the notice that says what was copied.
#include <malloc.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "app/notice.h"
#include "app/pin_window.h"
#include "app/settings_store.h"
#include "app/shell.h"
#include "app/text_reader.h"
#include "common/diagnostics.h"
#include "core/events.h"
#include "core/failure.h"
#include "core/reading_text.h"

namespace nestrel {

namespace {

// A closed pin's picture goes back to the system once the window's own memory has gone too.
constexpr int MEMORY_BACK_AFTER_MS = 500;

}  // namespace

void Shell::pinPicture(RgbaImage picture, std::int32_t x, std::int32_t y) {
  auto held = std::make_shared<RgbaImage>(std::move(picture));
  QMetaObject::invokeMethod(
      this,
      [this, held, x, y] {
        PinActions actions;
        actions.copy = [this](std::shared_future<std::string> png) {
          // The clipboard is taken on a worker, as a page's copy_image is.
          workers_.start([this, png] {
            try {
              putOnClipboard(png);
            } catch (const std::exception& failure) {
              say(std::string("could not copy the pinned region: ") + failure.what());
            }
          });
        };
        actions.edit = [this](std::shared_future<std::string> png) { editPicture(png); };
        actions.firstPaint = [this] { trace("pin shown"); };
        auto* pin = new PinWindow(std::move(*held), x, y, std::move(actions));
        held->pixels.clear();
        ++pins_;
        connect(pin, &QObject::destroyed, this, [this] {
          --pins_;
          trace("pin closed");
          QTimer::singleShot(MEMORY_BACK_AFTER_MS, this, [] { ::malloc_trim(0); });
          if (pins_ == 0 && quitAfterPins_) QCoreApplication::exit(0);
        });
        pin->show();
        pin->raise();
        pin->activateWindow();
      },
      Qt::QueuedConnection);
}

void Shell::editPicture(std::shared_future<std::string> png) {
  present_main_window();
  broadcast(EVENT_CAPTURE_COPIED, false);
  broadcastPicture(EVENT_CAPTURED, std::move(png));
}

std::size_t Shell::copyText(const RgbaImage& picture) {
  trace("reading");
  // ~/.config/nestrel/nestrel.conf: [reading] languages=eng+deu
  const std::string setting = recallReadingLanguages();
  const std::vector<std::string> lines = reader_->read(picture, setting);
  if (lines.empty()) return 0;
  const QString text = QString::fromStdString(joinLines(lines));
  onUiThread([&text] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
      throw CommandFailure(
          "Unknown error while interacting with the clipboard: the X server did not give "
          "nestrel the clipboard");
    }
  });
  trace("text copied");
  return lines.size();
}

void Shell::notify(const std::string& text) {
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        Notice::show(QString::fromStdString(text));
        trace("notice");
      },
      Qt::QueuedConnection);
}

}  // namespace nestrel
