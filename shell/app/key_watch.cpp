// Ctrl+Shift+S and Print Screen on the event loop.
#include "app/key_watch.h"

#include <QSocketNotifier>
#include <QTimer>

#include "common/diagnostics.h"
#include "linux/key_triggers.h"

namespace nestrel {

KeyWatch::KeyWatch(std::function<void()> capture, const Shortcut& shortcut, bool watchPrint,
                   QObject* parent)
    : QObject(parent),
      keys_(std::make_unique<KeyTriggers>(
          std::move(capture), [](const std::string& message) { say(message); }, shortcut,
          watchPrint)) {
  // The connection is our own rather than Qt's: a refused grab comes back to the request that
  // caused it instead of to the process-wide Xlib error handler Qt installs, and the root
  // window's key events never pass through Qt's own event handling.
  const int descriptor = keys_->descriptor();
  if (descriptor < 0) return;
  notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    if (!keys_->handleEvents()) notifier_->setEnabled(false);
  });
  // Events read along with setup's answers are queued already and announce nothing.
  QTimer::singleShot(0, this, [this] {
    if (!keys_->handleEvents()) notifier_->setEnabled(false);
  });
}

std::optional<std::string> KeyWatch::setShortcut(const Shortcut& shortcut) {
  auto failure = keys_->setShortcut(shortcut);
  // Events that came with the grab's answers are queued already and announce nothing.
  keys_->handleEvents();
  return failure;
}

void KeyWatch::setPrintWatched(bool on) {
  keys_->setPrintWatched(on);
}

KeyWatch::~KeyWatch() {
  // The notifier goes before the connection whose descriptor it watches.
  delete notifier_;
}

}  // namespace nestrel
