// Drawing the loupe and the list of keys over the overlay's picture.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "core/loupe.h"

namespace nestrel {

// The loupe at `box` (the window's logical pixels): `whole` is the entire picture, of which the
// 15 by 15 pixels around the view's centre are shown enlarged, grid and centre marked, with the
// centre's position and colour below.
void drawLoupe(QPainter& painter, const LoupeView& view, const QImage& whole, const QRectF& box,
               const QFont& font);

// The keys, in a box centred in `area` below the hint.
void drawKeys(QPainter& painter, const QRectF& area, const QFont& font);

}  // namespace nestrel
