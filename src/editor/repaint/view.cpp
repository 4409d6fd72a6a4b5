// Fit, zoom and the two coordinate mappings.
#include "editor/repaint/view.h"

#include <algorithm>
#include <cmath>

#include "editor/repaint/paint.h"
#include "generated/defaults.h"

namespace nestrel {

double clampScale(double scale) {
  return std::clamp(scale, DEFAULTS.zoomMin, DEFAULTS.zoomMax);
}

void fit(Editor& editor) {
  const Space& space = editor.state.doc.space;
  const Point origin = space.origin.value_or(Point{});
  const double w = editor.canvas.width;
  const double h = editor.canvas.height;
  const double across = (w - 32) / space.width;
  const double down = (h - 32) / space.height;
  // Not a number when either is: a space without extent cannot be framed.
  double scale = std::isnan(across) || std::isnan(down) ? across + down : std::min(across, down);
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

namespace {

// The scene drawn for a view: the view's rectangle and the margin around it.
SceneShown sceneFor(const Box& view, double scale, const CanvasBox& canvas) {
  const double m = SCENE_MARGIN / scale;
  return {{view.x - m, view.y - m, view.width + 2 * m, view.height + 2 * m},
          canvas.width,
          canvas.height,
          std::nullopt};
}

// The drawing kept in `shown`, carried to the view `box` at `scale`; none when it no longer
// covers the whole canvas (a pan past the margin, a zoom out past it) or the canvas changed.
std::optional<SceneShown> carried(const SceneShown& shown, const Box& box, double scale,
                                  const CanvasBox& canvas) {
  if (shown.width != canvas.width || shown.height != canvas.height) return std::nullopt;
  const Box& drawn = shown.box;
  const double pixels = canvas.width + 2 * SCENE_MARGIN;
  if (!(drawn.width > 0)) return std::nullopt;
  // A document point p sits at (p - drawn) * k in the scene's pixels, and must land at
  // (p - box) * scale + margin, the scene's corner lying a margin before the canvas's.
  const double k = pixels / drawn.width;
  const double s = scale / k;
  const Matrix shift{s,
                     0,
                     0,
                     s,
                     (drawn.x - box.x) * scale + SCENE_MARGIN,
                     (drawn.y - box.y) * scale + SCENE_MARGIN};
  const double left = shift.e - SCENE_MARGIN;
  const double top = shift.f - SCENE_MARGIN;
  const double right = left + s * pixels;
  const double bottom = top + s * (canvas.height + 2 * SCENE_MARGIN);
  if (left > 0 || top > 0 || right < canvas.width || bottom < canvas.height) return std::nullopt;
  SceneShown next = shown;
  next.shift = shift == IDENTITY ? std::nullopt : std::optional<Matrix>(shift);
  return next;
}

}  // namespace

void applyView(Editor& editor) {
  const View& view = editor.state.view;
  const Box box{view.x, view.y, editor.canvas.width / view.scale,
                editor.canvas.height / view.scale};
  Screen& screen = editor.screen;
  if (screen.viewBox != box) {
    screen.viewBox = box;
    editor.ports.surface.viewBox(box);
  }
  // While a pan or zoom glides, the scene keeps the drawing it has and a transform carries it to
  // the view: drawing a large picture and a thousand marks again costs a frame many times over,
  // moving a drawn layer costs the compositor almost nothing. Once the drawing no longer covers
  // the canvas it is drawn afresh, and the glide goes on from there.
  std::optional<SceneShown> next;
  if (screen.gliding && screen.scene) next = carried(*screen.scene, box, view.scale, editor.canvas);
  if (!next) next = sceneFor(box, view.scale, editor.canvas);
  if (screen.scene == next) return;
  screen.scene = next;
  editor.ports.surface.scene(next->box, SCENE_MARGIN, next->shift);
}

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
