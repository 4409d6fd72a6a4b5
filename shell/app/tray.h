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
  std::function<void(int seconds)> captureIn;
  std::function<void()> open;
  std::function<void()> settings;
  std::function<void()> quit;
};

class Tray : public QObject {
  Q_OBJECT

 public:
  // available() says whether this desktop had a tray when the icon was made.
  Tray(TrayActions actions, QObject* parent);
  ~Tray() override;
  bool available() const { return available_; }
  // The "show the tray icon" setting; the menu and keys work on without it.
  void setIconShown(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TrayActions actions_;
  QMenu* menu_ = nullptr;
  QSystemTrayIcon* icon_ = nullptr;
  bool available_ = false;
};

}  // namespace nestrel
