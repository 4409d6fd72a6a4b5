// The crop's pixel arithmetic on real pictures, through a real PNG codec.
#include <gtest/gtest.h>

#include "../editor/caret_support.h"
#include "editor/chrome/commands.h"
#include "editor/pictures/crop.h"
#include "model/scene.h"
#include "png_pictures.h"

namespace nestrel {
namespace {

using editortest::CaretHarness;
using pngtest::gradient;
using pngtest::gradientAt;
using pngtest::PngPictures;

// No id is set here; place returns the primitive with the id the tests look it up by.
Primitive mark(double x, double y) {
  Primitive p;
  p.role = "rect";
  p.x = x;
  p.y = y;
  p.width = 10;
  p.height = 10;
  return p;
}

TEST(CropPixels, ACaptureIsCutToTheRectangle) {
  PngPictures pictures;
  CaretHarness h(&pictures);
  State& s = h.state();
  s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(1920, 1080))), 1920, 1080);
  const std::string box = place(s.doc, mark(150, 80)).id;
  // Kept to compare identity after the undo, since equal text alone would not show that it is
  // shared.
  const ImageSource full = s.doc.scene.front().source;
  s.tool = "crop";
  // Tool and selection are set beforehand so that the checks below can see the crop reset both.
  s.selection = box;

  // The box is x, y, width, height in document units. Here one unit is one pixel, so the cut
  // starts at picture pixel (100, 50).
  cropTo(*h.editor, {100, 50, 400, 300});
  EXPECT_EQ(s.doc.space, (Space{400, 300, "user", "down", std::nullopt}));
  const Primitive& backdrop = s.doc.scene.front();
  EXPECT_TRUE(isBackdrop(s.doc, &backdrop));
  EXPECT_EQ(backdrop.x, 0);
  EXPECT_EQ(backdrop.width, 400);
  EXPECT_EQ(backdrop.height, 300);
  // Marks move with the new origin: 150 - 100 = 50 and 80 - 50 = 30.
  EXPECT_EQ(find(s.doc, box)->x, 50);
  EXPECT_EQ(find(s.doc, box)->y, 30);
  EXPECT_EQ(s.tool, "select");
  EXPECT_FALSE(s.selection);
  // The view is fitted to the new size within 1000 by 700 less 32 each way. Width allows 968 / 400
  // = 2.42 and height 668 / 300 = 2.227, so the height decides.
  EXPECT_NEAR(s.view.scale, std::min((1000 - 32) / 400.0, (700 - 32) / 300.0), 1e-12);

  const pngtest::Pixels cut = *pngtest::pixelsOf(backdrop.source.str());
  EXPECT_EQ(cut.width, 400);
  EXPECT_EQ(cut.height, 300);
  EXPECT_EQ(cut.at(0, 0), gradientAt(100, 50));
  // The far corner catches a cut that is one pixel off or scaled: 100 + 399 = 499 and 50 + 299 =
  // 349.
  EXPECT_EQ(cut.at(399, 299), gradientAt(499, 349));
  EXPECT_EQ(cut.at(200, 100), gradientAt(300, 150));

  // One step back brings the whole screenshot: the very same text, shared and not copied.
  run(*h.editor, "undo");
  EXPECT_EQ(s.doc.space.width, 1920);
  EXPECT_EQ(s.doc.scene.front().source.identity(), full.identity());
  EXPECT_EQ(find(s.doc, box)->x, 150);
}

TEST(CropPixels, PixelsAndUnitsNeedNotBeOneToOne) {
  struct Case {
    const char* why;
    std::int64_t pixelsWide, pixelsHigh;  // the picture
    double unitsWide, unitsHigh;          // the backdrop in the document
    Box rect;
    std::int64_t width, height;   // of the cut picture
    std::int64_t firstX, firstY;  // the picture pixel at its top-left corner
  };
  // The scale is pixels over units, taken per case. At 300 pixels for 200 units it is 1.5, so x 1
  // becomes 1.5 and then 2, y 3 becomes 4.5 and then 5, and width 5 becomes 7.5 and then 8. The
  // width is rounded by itself: taking it from the rounded edges 2 and 9 would give 7. In the last
  // case 0.1 pixel is raised to 1, as a picture needs at least one.
  const Case cases[] = {
      {"twice the document's resolution",
       3840,
       2160,
       1920,
       1080,
       {100, 50, 400, 300},
       800,
       600,
       200,
       100},
      {"half of it: a quarter of the pixels",
       960,
       540,
       1920,
       1080,
       {100, 50, 400, 300},
       200,
       150,
       50,
       25},
      {"halves round upward", 300, 300, 200, 200, {1, 3, 5, 7}, 8, 11, 2, 5},
      {"a sliver is still one pixel", 100, 100, 1000, 1000, {0, 0, 1, 1}, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so that no history, view or document carries over.
    PngPictures pictures;
    CaretHarness h(&pictures);
    State& s = h.state();
    s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(c.pixelsWide, c.pixelsHigh))),
                         c.unitsWide, c.unitsHigh);
    cropTo(*h.editor, c.rect);
    const Primitive& backdrop = s.doc.scene.front();
    // The backdrop keeps the exact size in units even where its pixels were rounded, otherwise it
    // would no longer count as the backdrop.
    EXPECT_EQ(backdrop.width, c.rect.width) << c.why;
    EXPECT_EQ(backdrop.height, c.rect.height) << c.why;
    EXPECT_TRUE(isBackdrop(s.doc, &backdrop)) << c.why;
    const pngtest::Pixels cut = *pngtest::pixelsOf(backdrop.source.str());
    EXPECT_EQ(cut.width, c.width) << c.why;
    EXPECT_EQ(cut.height, c.height) << c.why;
    EXPECT_EQ(cut.at(0, 0), gradientAt(c.firstX, c.firstY)) << c.why;
  }
}

TEST(CropPixels, BeyondThePictureIsTransparent) {
  PngPictures pictures;
  CaretHarness h(&pictures);
  State& s = h.state();
  s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(200, 100))), 200, 100);
  // The rectangle covers x 150 to 249 and y -20 to 39 of a 200 by 100 picture. Cut row 20 is
  // therefore picture row 0, and cut column 50 would be picture column 200, the first one outside.
  cropTo(*h.editor, {150, -20, 100, 60});
  const pngtest::Pixels cut = *pngtest::pixelsOf(s.doc.scene.front().source.str());
  ASSERT_EQ(cut.width, 100);
  ASSERT_EQ(cut.height, 60);
  // Zero in all four channels, so alpha is zero too: transparent and not black.
  EXPECT_EQ(cut.at(0, 0), 0u);                     // above the picture
  EXPECT_EQ(cut.at(0, 20), gradientAt(150, 0));    // its top row
  EXPECT_EQ(cut.at(49, 59), gradientAt(199, 39));  // its right column
  EXPECT_EQ(cut.at(50, 30), 0u);                   // past its right edge
  EXPECT_EQ(cut.at(99, 59), 0u);
}

TEST(CropPixels, AnUndecodablePictureStillCropsAsGeometry) {
  PngPictures pictures;
  CaretHarness h(&pictures);
  State& s = h.state();
  // The payload is no PNG the codec accepts, so the cutter reports Undecodable without asking for
  // a plan.
  s.doc = withBackdrop(ImageSource("data:image/png;base64,bm90IGEgcGljdHVyZQ=="), 640, 480);
  const ImageSource source = s.doc.scene.front().source;
  cropTo(*h.editor, {40, 30, 100, 100});
  EXPECT_EQ(h.status.messageText,
            "cropped, but the picture could not be trimmed: the browser could not decode it");
  EXPECT_EQ(h.status.kind, "warn");
  EXPECT_EQ(s.doc.space.width, 100);
  const Primitive& picture = s.doc.scene.front();
  // It keeps its pixels and its size, now at (-x, -y): no longer the backdrop.
  EXPECT_EQ(picture.source.identity(), source.identity());
  EXPECT_EQ(picture.x, -40);
  EXPECT_EQ(picture.y, -30);
  EXPECT_EQ(picture.width, 640);
  EXPECT_FALSE(isBackdrop(s.doc, &picture));
  // The failed trim adds no step of its own, so a single undo takes the crop back.
  EXPECT_EQ(s.history.past().size(), 1u);
}

TEST(CropPixels, AHugeCutIsRefusedBeforeAnythingIsAllocated) {
  PngPictures pictures;
  CaretHarness h(&pictures);
  State& s = h.state();
  // A 2 by 2 picture shown over 1 by 1 unit: a crop of 100000 units is 200000 pixels a side.
  s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(2, 2))), 1, 1);
  // Two pixels per unit make 200000 by 20. The refusal has to come from the plan, because the
  // cutter sizes its canvas as soon as it has one.
  cropTo(*h.editor, {0, 0, 100000, 10});
  EXPECT_EQ(h.status.messageText,
            "cropped, but the picture could not be trimmed: the trimmed picture would be 200000 by "
            "20 pixels, more than a picture can hold");
  // As with a picture that cannot be decoded, the document takes the new size even though the
  // pixels were not cut.
  EXPECT_EQ(s.doc.space.width, 100000);
}

}  // namespace
}  // namespace nestrel
