// The global keys on the UI thread: their X connection watched by the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace nestrel {

class KeyTriggers;

class KeyWatch : public QObject {
  Q_OBJECT

 public:
  // Sets up Ctrl+Shift+S and Print Screen, saying on standard error which of them cannot work;
  // `capture` runs on the UI thread for every trigger.
  KeyWatch(std::function<void()> capture, QObject* parent);
  ~KeyWatch() override;

 private:
  std::unique_ptr<KeyTriggers> keys_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace nestrel
