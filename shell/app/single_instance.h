// One running nestrel per user: a second launch hands its command line over and ends.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/launch.h"

class QLocalServer;

namespace nestrel {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // Before the application is built: either hands `handover` to the running instance and
  // answers false (this process should end), or keeps the start lock and answers true.
  // Throws std::runtime_error when neither is possible.
  static bool claim(const Handover& handover);

  // Starts listening for later launches, then lets waiting launches in. Throws
  // std::runtime_error with the reason when it cannot listen.
  explicit SingleInstance(std::function<void(const Handover&)> onSecondLaunch);
  ~SingleInstance() override;

 private:
  void accept();

  std::function<void(const Handover&)> onSecondLaunch_;
  QLocalServer* server_ = nullptr;
};

}  // namespace nestrel
