// Fit, zoom and the two coordinate mappings.
#include "editor/view.h"

#include <algorithm>
#include <cmath>

#include "editor/paint.h"
#include "generated/defaults.h"

namespace nestrel {

double clampScale(double scale) {
  return std::clamp(scale, DEFAULTS.zoomMin, DEFAULTS.zoomMax);
}

// The 32 leaves a margin of 16 screen units on each side. With an 832 by 432 canvas and a 400 by
// 400 space at the origin, across is 2 and down is 1, so scale is 1, if the zoom limits allow it,
// and the view starts at (-216, -16), which centres the space.
void fit(Editor& editor) {
  const Space& space = editor.state.doc.space;
  const Point origin = space.origin.value_or(Point{});
  const double w = editor.canvas.width;
  const double h = editor.canvas.height;
  const double across = (w - 32) / space.width;
  const double down = (h - 32) / space.height;
  // Not a number when either is: a space without extent cannot be framed.
  double scale = std::isnan(across) || std::isnan(down) ? across + down : std::min(across, down);
  // Later lines divide by scale, so zero and not-a-number must go before the clamp, which would
  // let the latter through.
  if (scale == 0 || std::isnan(scale)) scale = 1;
  scale = clampScale(scale);
  View& view = editor.state.view;
  view.scale = scale;
  view.x = origin.x - (w / scale - space.width) / 2;
  view.y = origin.y - (h / scale - space.height) / 2;
  paint(editor);
}

Point toDoc(const Editor& editor, double x, double y) {
  const View& view = editor.state.view;
  return {view.x + (x - editor.canvas.left) / view.scale,
          view.y + (y - editor.canvas.top) / view.scale};
}

Point toDoc(const Editor& editor, const PointerEvent& event) {
  return toDoc(editor, event.x, event.y);
}

Point toScreen(const Editor& editor, const Point& point) {
  const View& view = editor.state.view;
  return {(point.x - view.x) * view.scale + editor.canvas.left,
          (point.y - view.y) * view.scale + editor.canvas.top};
}

void applyView(Editor& editor) {
  const View& view = editor.state.view;
  const Box box{view.x, view.y, editor.canvas.width / view.scale,
                editor.canvas.height / view.scale};
  // screen.viewBox remembers what the surface last received, so both must change together.
  if (editor.screen.viewBox == box) return;
  editor.screen.viewBox = box;
  editor.ports.surface.viewBox(box);
}

// Keeps the document point under screenPoint fixed. With was.x 10, was.scale 2 and px 100, dx is
// 60; at scale 4 the new x is 60 - 25 = 35.
void zoomAbout(Editor& editor, Point screenPoint, double nextScale, std::optional<View> from) {
  const View was = from.value_or(editor.state.view);
  const double scale = clampScale(nextScale);
  const double px = screenPoint.x - editor.canvas.left;
  const double py = screenPoint.y - editor.canvas.top;
  const double dx = was.x + px / was.scale;
  const double dy = was.y + py / was.scale;
  View& view = editor.state.view;
  view.scale = scale;
  view.x = dx - px / scale;
  view.y = dy - py / scale;
}

}  // namespace nestrel
