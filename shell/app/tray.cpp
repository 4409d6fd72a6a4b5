// Tray icon and menu.
#include "app/tray.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>

#include "core/identity.h"

namespace nestrel {

Tray::Tray(TrayActions actions, QObject* parent)
    : QObject(parent),
      actions_(std::move(actions)),
      available_(QSystemTrayIcon::isSystemTrayAvailable()) {
  // Made even when no tray runs yet: a panel that starts after us (nestrel --tray at login)
  // embeds the icon as soon as it appears.
  menu_ = new QMenu;
  for (const TrayItem& item : TRAY_MENU) {
    QAction* action = menu_->addAction(QString::fromUtf8(item.label));
    action->setObjectName(item.id);
    const std::string id = item.id;
    connect(action, &QAction::triggered, this, [this, id] {
      if (id == "capture") actions_.capture();
      if (id == "capture-3") actions_.captureIn(3);
      if (id == "capture-10") actions_.captureIn(10);
      if (id == "open") actions_.open();
      if (id == "settings") actions_.settings();
      if (id == "quit") actions_.quit();
    });
  }
  icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
  icon_->setToolTip(QString::fromUtf8(TRAY_TOOLTIP));
  icon_->setContextMenu(menu_);
  // Trays that speak D-Bus open the menu themselves and report clicks here; a double click is a
  // left click too. The icon Qt draws itself in an X11 tray goes through eventFilter().
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) actions_.open();
  });
  icon_->show();
  qApp->installEventFilter(this);
}

void Tray::setIconShown(bool shown) {
  icon_->setVisible(shown);
}

bool Tray::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  // In an X11 tray Qt draws the icon with a widget of its own, which opens the menu and presents
  // the window on the press. Like any button, ours act on the release, and only when the button
  // comes up over the icon.
  if (watched->objectName() != QLatin1String("QSystemTrayIconSys")) return false;
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  const Qt::MouseButton button = mouse->button();
  if (button != Qt::LeftButton && button != Qt::RightButton) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (type == QEvent::MouseButtonRelease && widget != nullptr &&
      widget->rect().contains(mouse->position().toPoint())) {
    if (button == Qt::LeftButton) actions_.open();
    if (button == Qt::RightButton) menu_->popup(mouse->globalPosition().toPoint());
  }
  return true;
}

Tray::~Tray() {
  delete menu_;
}

}  // namespace nestrel
