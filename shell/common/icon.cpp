// The icon is drawn from the SVG installed in the icon theme, compiled in so that a program
// run from its build folder shows it too.
#include "common/icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace nestrel {

QIcon applicationIcon() {
  QSvgRenderer renderer(QStringLiteral(":/icons/nestrel.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  // Pixmaps at the sizes panels ask for, so no size is scaled from a neighbour and blurred.
  for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace nestrel
