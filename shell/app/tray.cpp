// Tray icon and menu.
#include "app/tray.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "core/identity.h"

namespace nestrel {

Tray::Tray(TrayActions actions, QObject* parent) : QObject(parent), actions_(std::move(actions)) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  menu_ = new QMenu;
  for (const TrayItem& item : TRAY_MENU) {
    QAction* action = menu_->addAction(QString::fromUtf8(item.label));
    action->setObjectName(item.id);
    const std::string id = item.id;
    connect(action, &QAction::triggered, this, [this, id] {
      if (id == "capture") actions_.capture();
      if (id == "open") actions_.open();
      if (id == "quit") actions_.quit();
    });
  }
  icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
  icon_->setToolTip(QString::fromUtf8(TRAY_TOOLTIP));
  icon_->setContextMenu(menu_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) actions_.open();
  });
  icon_->show();
}

Tray::~Tray() {
  delete menu_;
}

}  // namespace nestrel
