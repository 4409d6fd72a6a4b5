// The global keys on the UI thread: their X connection watched by the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/settings.h"

class QSocketNotifier;

namespace nestrel {

class KeyTriggers;

class KeyWatch : public QObject {
  Q_OBJECT

 public:
  // Sets up the shortcut and Print Screen, saying on standard error which of them cannot work;
  // `capture` runs on the UI thread for every trigger.
  KeyWatch(std::function<void()> capture, const Shortcut& shortcut, bool watchPrint,
           QObject* parent);
  ~KeyWatch() override;

  // The message when the new shortcut is refused; the old one is then still held.
  std::optional<std::string> setShortcut(const Shortcut& shortcut);
  void setPrintWatched(bool on);

 private:
  std::unique_ptr<KeyTriggers> keys_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace nestrel
