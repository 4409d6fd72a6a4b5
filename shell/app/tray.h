// The tray icon and its menu: capture, bring the window back, quit.
#pragma once

#include <QIcon>
#include <QObject>
#include <functional>

class QSystemTrayIcon;
class QMenu;

namespace nestrel {

struct TrayActions {
  std::function<void()> capture;
  std::function<void()> open;
  std::function<void()> quit;
};

class Tray : public QObject {
  Q_OBJECT

 public:
  // Without a tray on this desktop nothing is shown and available() says so.
  Tray(TrayActions actions, QObject* parent);
  ~Tray() override;
  bool available() const { return icon_ != nullptr; }

 private:
  TrayActions actions_;
  QMenu* menu_ = nullptr;
  QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace nestrel
