/*
 * Checks how the view maps the document onto the canvas. The harness starts an editor on a canvas
 * of 1000 by 700 px whose top is 48 px down the window; the tests then fit, resize or set the view
 * directly and compare its scale and corner with the boxes and matrices sent to the surface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../support.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;

TEST(EditorView, StartDocumentFitsTheCanvas) {
  Harness h;
  const View& view = h.state().view;
  // The fit leaves 32 px of margin and takes the smaller ratio: (1000 - 32) / 960 = 1.00833
  // against (700 - 32) / 600 = 1.11333. The canvas then shows 991.7355 units across, so x is (960
  // - 991.7355) / 2 = -15.8678.
  EXPECT_NEAR(view.scale, 1.0083333, 1e-7);
  EXPECT_NEAR(view.x, -15.8678, 1e-4);
  EXPECT_NEAR(view.y, -47.1074, 1e-4);
  // The canvas shows exactly the view: its corner and the canvas's size in document units.
  ASSERT_TRUE(h.surface.box);
  EXPECT_NEAR(h.surface.box->x, -15.8678, 1e-4);
  EXPECT_NEAR(h.surface.box->width, 1000 / view.scale, 1e-9);
  EXPECT_NEAR(h.surface.box->height, 700 / view.scale, 1e-9);
  EXPECT_EQ(h.surface.pageBox, (Box{0, 0, 960, 600}));
}

TEST(EditorView, FitClampsAndFallsBack) {
  struct Case {
    const char* what;
    CanvasBox canvas;
    double width, height;
    double scale;
  };
  // Before clamping, the first case gives (40 - 32) / 960 = 0.0083, raised to 0.1, and the second
  // 668 / 2 = 334, lowered to 8.
  const Case cases[] = {
      {"too narrow even at the smallest zoom", {0, 0, 40, 700}, 960, 600, 0.1},
      {"a tiny space is not blown up past the largest zoom", {0, 0, 1000, 700}, 2, 2, 8},
      {"a canvas exactly the margin wide gives zero, taken as 1", {0, 0, 32, 700}, 960, 600, 1},
      {"a space without extent cannot be framed", {0, 0, 32, 32}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Harness h({}, c.canvas);
    h.state().doc.space.width = c.width;
    h.state().doc.space.height = c.height;
    fit(*h.editor);
    EXPECT_DOUBLE_EQ(h.state().view.scale, c.scale) << c.what;
    // A zero scale or extent could turn the corner into infinity or NaN through a division, so it
    // is checked apart from the scale.
    EXPECT_TRUE(std::isfinite(h.state().view.x) && std::isfinite(h.state().view.y)) << c.what;
  }
}

TEST(EditorView, FitCentresASpaceWithAnOrigin) {
  Harness h;
  h.state().doc.space = Space{200, 100, "user", "down", Point{50, -20}};
  fit(*h.editor);
  // The space's centre lands on the canvas's centre.
  const Point centre = toScreen(*h.editor, {150, 30});
  EXPECT_NEAR(centre.x, 500, 1e-9);
  EXPECT_NEAR(centre.y, 48 + 350, 1e-9);
}

TEST(EditorView, ToDocAndToScreenAreInverses) {
  Harness h;
  h.state().view = View{-12.5, 40, 2.5};
  const Point doc = toDoc(*h.editor, 300, 148);
  EXPECT_DOUBLE_EQ(doc.x, -12.5 + 300 / 2.5);
  EXPECT_DOUBLE_EQ(doc.y, 40 + 100 / 2.5);  // the canvas's top is 48 px down the window
  const Point back = toScreen(*h.editor, doc);
  EXPECT_DOUBLE_EQ(back.x, 300);
  EXPECT_DOUBLE_EQ(back.y, 148);
}

TEST(EditorView, ResizeKeepsTheView) {
  Harness h;
  const View before = h.state().view;
  resize(*h.editor, {0, 48, 600, 300});
  EXPECT_EQ(h.state().view, before);
  // More or less of the document shows: the view box follows the canvas's new size.
  EXPECT_NEAR(h.surface.box->width, 600 / before.scale, 1e-9);
  EXPECT_NEAR(h.surface.box->height, 300 / before.scale, 1e-9);
}

TEST(EditorView, ASpaceWithItsYAxisUpFlipsTheDocumentLayers) {
  Harness h;
  EXPECT_EQ(h.surface.matrices["art"], std::nullopt);
  h.state().doc.space = Space{400, 300, "user", "up", Point{0, 10}};
  paint(*h.editor);
  // Maps y to 320 - y, where 320 is twice the origin's 10 plus the height of 300. The space's
  // edges at 10 and 310 change places, so the flipped document still fills the same range.
  const Matrix flip{1, 0, 0, -1, 0, 320};
  EXPECT_EQ(h.surface.matrices["art"], flip);
  EXPECT_EQ(h.surface.matrices["hit"], flip);
  h.state().doc.space.yAxis = "down";
  paint(*h.editor);
  EXPECT_EQ(h.surface.matrices["art"], std::nullopt);
  EXPECT_EQ(h.surface.matrices["hit"], std::nullopt);
}

}  // namespace
}  // namespace nestrel
