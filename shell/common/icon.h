// The program's icon for its windows and the tray: the same picture the desktop's menus show.
#pragma once

#include <QIcon>

namespace nestrel {

QIcon applicationIcon();

}  // namespace nestrel
