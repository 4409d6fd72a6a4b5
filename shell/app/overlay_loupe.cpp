// The loupe is drawn without smoothing: each capture pixel one flat square, so that its colour can
// be read off the screen exactly and the grid shows where one pixel ends.
#include "app/overlay_loupe.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace nestrel {

namespace {

// Paints two panels through a painter the caller has already opened: an enlarged patch of the
// picture with a readout below it, and a two-column table of shortcuts. Neither keeps anything
// between calls. Each saves the painter's state first and restores it last, so its hints, pen and
// font do not leak into the caller's later drawing.
const QColor FACE(0x17, 0x1b, 0x20);
const QColor EDGE(0x2c, 0x33, 0x3c);
const QColor GRID(0, 0, 0, 56);
const QColor TEXT(0xe6, 0xe9, 0xee);
constexpr double SWATCH = 12;
constexpr double PAD = 7;

struct KeyLine {
  const char* keys;
  const char* what;
};

// Text only: a shortcut changed where keys are handled must be changed here too. With fewer than
// nine entries this still compiles, and the missing ones show as blank rows.
constexpr std::array<KeyLine, 9> KEY_LINES{{
    {"Arrows", "move the selection by one pixel (Shift: ten)"},
    {"Alt + arrows", "move its right or bottom edge (Ctrl too)"},
    {"Arrows, nothing selected", "move the pointer by one pixel"},
    {"C", "copy the colour under the pointer"},
    {"L", "select the last region again"},
    {"M", "magnifier on or off"},
    {"Enter", "capture the selection"},
    {"Esc", "cancel"},
    {"?", "these keys"},
}};

}  // namespace

void drawLoupe(QPainter& painter, const LoupeView& view, const QImage& whole, const QRectF& box,
               const QFont& font) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.fillRect(box, EDGE);
  painter.fillRect(box.adjusted(LOUPE_BORDER, LOUPE_BORDER, -LOUPE_BORDER, -LOUPE_BORDER), FACE);
  const double side = LOUPE_CELLS * LOUPE_ZOOM;
  const QRectF grid(box.x() + LOUPE_BORDER, box.y() + LOUPE_BORDER, side, side);
  // Past the picture's edges the cells stay black.
  painter.fillRect(grid, Qt::black);
  const int half = LOUPE_CELLS / 2;
  // With 15 cells, half is 7, so the centre pixel has seven neighbours on each side. A fractional
  // centre is cut to a whole pixel first.
  const QRect source(static_cast<int>(view.centre.x) - half, static_cast<int>(view.centre.y) - half,
                     LOUPE_CELLS, LOUPE_CELLS);
  const QRect inside = source.intersected(whole.rect());
  if (!inside.isEmpty()) {
    // Near an edge the drawing moves in by the cells cut off, which keeps the centre pixel in the
    // middle. A centre at x = 3 gives a source from -4 to 10, of which 0 to 10 exist: drawing
    // starts four cells in and is eleven wide.
    const QRectF target(grid.x() + (inside.x() - source.x()) * LOUPE_ZOOM,
                        grid.y() + (inside.y() - source.y()) * LOUPE_ZOOM,
                        inside.width() * LOUPE_ZOOM, inside.height() * LOUPE_ZOOM);
    painter.drawImage(target, whole, QRectF(inside));
  }
  // Starts at 1 because the border already closes the outer sides: 15 cells get 14 lines each way.
  for (int i = 1; i < LOUPE_CELLS; ++i) {
    painter.fillRect(QRectF(grid.x() + i * LOUPE_ZOOM, grid.y(), 1, side), GRID);
    painter.fillRect(QRectF(grid.x(), grid.y() + i * LOUPE_ZOOM, side, 1), GRID);
  }
  // The centre pixel: white on its edge, black around it, so it shows on any colour.
  const QRectF centre(grid.x() + half * LOUPE_ZOOM, grid.y() + half * LOUPE_ZOOM, LOUPE_ZOOM,
                      LOUPE_ZOOM);
  painter.setPen(Qt::NoPen);
  const auto outline = [&painter](const QRectF& r, const QColor& colour) {
    painter.fillRect(QRectF(r.x(), r.y(), r.width(), 1), colour);
    painter.fillRect(QRectF(r.x(), r.bottom() - 1, r.width(), 1), colour);
    painter.fillRect(QRectF(r.x(), r.y(), 1, r.height()), colour);
    painter.fillRect(QRectF(r.right() - 1, r.y(), 1, r.height()), colour);
  };
  outline(centre.adjusted(-1, -1, 1, 1), Qt::black);
  outline(centre, Qt::white);

  painter.setFont(font);
  painter.setPen(TEXT);
  const QFontMetricsF metrics(font);
  const double line = LOUPE_TEXT_HEIGHT / 2;
  // Centres ascent plus descent in the row: for a row of 20, ascent 12 and descent 4, the baseline
  // is at 14, leaving 2 above and 2 below.
  const double baseline = std::round((line + metrics.ascent() - metrics.descent()) / 2);
  const double textTop = grid.bottom();
  painter.drawText(QPointF(box.x() + PAD, textTop + baseline),
                   QString::fromStdString(view.position));
  const QRectF swatch(box.x() + PAD, textTop + line + std::round((line - SWATCH) / 2), SWATCH,
                      SWATCH);
  painter.fillRect(swatch.adjusted(-1, -1, 1, 1), EDGE);
  painter.fillRect(swatch, QColor(view.red, view.green, view.blue));
  painter.drawText(QPointF(swatch.right() + 6, textTop + line + baseline),
                   QString::fromStdString(view.colour));
  painter.restore();
}

void drawKeys(QPainter& painter, const QRectF& area, const QFont& font) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetricsF metrics(font);
  double keysWidth = 0, whatWidth = 0;
  // Both columns are measured before anything is drawn, as the box's width and the second column's
  // start depend on the widest entries.
  for (const KeyLine& l : KEY_LINES) {
    keysWidth = std::max(keysWidth, metrics.horizontalAdvance(QString::fromUtf8(l.keys)));
    whatWidth = std::max(whatWidth, metrics.horizontalAdvance(QString::fromUtf8(l.what)));
  }
  const double row = std::ceil(metrics.height()) + 6;
  const double gap = 18;
  const double w = std::ceil(keysWidth + gap + whatWidth + 2 * 16);
  const double h = row * KEY_LINES.size() + 2 * 12;
  const QRectF box(std::round(area.center().x() - w / 2), area.top(), w, h);
  QPainterPath path;
  path.addRoundedRect(box, 9, 9);
  painter.fillPath(path, QColor(0x17, 0x1b, 0x20, 235));
  painter.setFont(font);
  // The 3 is half of the 6 added to the row height, so the text sits midway in its row.
  double y = box.y() + 12 + std::round(metrics.ascent()) + 3;
  for (const KeyLine& l : KEY_LINES) {
    painter.setPen(Qt::white);
    painter.drawText(QPointF(box.x() + 16, y), QString::fromUtf8(l.keys));
    painter.setPen(TEXT);
    painter.drawText(QPointF(box.x() + 16 + keysWidth + gap, y), QString::fromUtf8(l.what));
    y += row;
  }
  painter.restore();
}

}  // namespace nestrel
