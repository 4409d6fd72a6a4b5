// The redaction's pixel arithmetic on real pictures, through a real PNG codec: blocks flat and
// near their means, a solid colour, the edges, and nothing outside the rectangle touched.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../editor/caret_support.h"
#include "editor/chrome/commands.h"
#include "editor/pictures/crop.h"
#include "editor/pictures/redact.h"
#include "editor/pictures/redact_pixels.h"
#include "model/scene.h"
#include "png_pictures.h"

namespace nestrel {
namespace {

using editortest::CaretHarness;
using pngtest::gradient;
using pngtest::gradientAt;
using pngtest::Pixels;
using pngtest::PngPictures;

// The backdrop is the scene's front entry, so the scene must hold one. The pixels come back by
// value and stay as they were when a later edit swaps the source.
Pixels pictureOf(const State& s) {
  return *pngtest::pixelsOf(s.doc.scene.front().source.str());
}

// Pixels are packed with red in the top byte and alpha in the lowest, so k runs from 0 to 3: for
// 0x0091ffff, k = 1 shifts by 16 and gives 0x91.
std::uint8_t channel(std::uint32_t pixel, int k) {
  return static_cast<std::uint8_t>(pixel >> (24 - 8 * k));
}

TEST(RedactPixels, BlocksAreAtLeastTwelvePixelsAndAQuarterOfTheShorterSide) {
  struct Case {
    const char* why;
    std::int64_t width, height;
    std::int64_t side;
    std::vector<std::int64_t> columns;
  };
  // For 1920 by 1080 the side is 1080 / 4 = 270, of which seven fit across; the edges fall at
  // multiples of 1920 / 7, rounded down: 274.28 gives 274, 548.57 gives 548. In the 11 by 5 case
  // no block of 12 fits, and a single one spans the width.
  const Case cases[] = {
      {"a quarter of 1080", 1920, 1080, 270, {0, 274, 548, 822, 1097, 1371, 1645, 1920}},
      {"a line of text: never under twelve",
       150,
       20,
       12,
       {0, 12, 25, 37, 50, 62, 75, 87, 100, 112, 125, 137, 150}},
      {"a quarter rounded up", 100, 49, 13, {0, 14, 28, 42, 57, 71, 85, 100}},
      {"the leftover is shared, not a thin last block", 30, 30, 12, {0, 15, 30}},
      {"smaller than a block: one block", 11, 5, 12, {0, 11}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blockSide(c.width, c.height), c.side) << c.why;
    const std::vector<std::int64_t> columns = blockEdges(c.width, c.side);
    EXPECT_EQ(columns, c.columns) << c.why;
    // A picture narrower than the side has one block that is narrower too, so the minimum is
    // checked only where a whole block fits.
    for (std::size_t i = 0; i + 1 < columns.size() && c.width >= c.side; ++i) {
      EXPECT_GE(columns[i + 1] - columns[i], c.side) << c.why;
    }
  }
}

TEST(RedactPixels, PixelatedBlocksAreFlatNearTheirMeansAndNothingElseChanges) {
  PngPictures pictures;
  CaretHarness h(&pictures);
  State& s = h.state();
  // One unit is one pixel here, so the rectangle's numbers can be used directly as pixel positions
  // below.
  s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(800, 600))), 800, 600);
  Primitive mark;
  mark.role = "rect";
  mark.x = 150, mark.y = 80, mark.width = 10, mark.height = 10;
  const std::string markId = place(s.doc, mark).id;
  const Primitive markBefore = *find(s.doc, markId);
  const ImageSource full = s.doc.scene.front().source;

  // Twice over the same place: the second pixelates what the first left.
  for (int round = 0; round < 2; ++round) {
    redactTo(*h.editor, {100, 50, 400, 300});
    ASSERT_EQ(h.status.kind, "info") << h.status.messageText;
    const Pixels after = pictureOf(s);
    ASSERT_EQ(after.width, 800);
    ASSERT_EQ(after.height, 600);
    // A quarter of 300 is 75, which gives five columns of 80 pixels and four rows of 75.
    const std::int64_t side = blockSide(400, 300);
    const std::vector<std::int64_t> columns = blockEdges(400, side);
    const std::vector<std::int64_t> rows = blockEdges(300, side);
    int offMean = 0;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
      for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
        const std::uint32_t flat = after.at(100 + columns[c], 50 + rows[r]);
        double mean[3] = {0, 0, 0};
        for (std::int64_t y = 50 + rows[r]; y < 50 + rows[r + 1]; ++y) {
          for (std::int64_t x = 100 + columns[c]; x < 100 + columns[c + 1]; ++x) {
            ASSERT_EQ(after.at(x, y), flat) << "block " << r << "," << c << " at " << x << "," << y;
            for (int k = 0; k < 3; ++k) mean[k] += channel(gradientAt(x, y), k);
          }
        }
        if (round > 0) continue;  // the means below are the original picture's
        const double count =
            static_cast<double>((rows[r + 1] - rows[r]) * (columns[c + 1] - columns[c]));
        double off[3];
        for (int k = 0; k < 3; ++k) {
          off[k] = channel(flat, k) - mean[k] / count;
          // The exact mean has a fraction and a stored channel has none, so rounding may add up to
          // half a step to the jitter.
          EXPECT_LE(std::abs(off[k]), BLOCK_JITTER + 0.5) << "block " << r << "," << c;
          // More than half a step cannot come from rounding to the nearest value alone, so it
          // counts as a real shift.
          if (std::abs(off[k]) > 0.5) ++offMean;
        }
        // Lighter or darker, never tinted: each channel moves by the same offset, where none
        // is held at black or white.
        if (channel(flat, 2) > 0 && channel(flat, 2) < 255) {
          // Two channels rounded separately may each be half a step out, in opposite directions,
          // hence a tolerance of 1.
          EXPECT_NEAR(off[0], off[2], 1) << "block " << r << "," << c;
        }
        EXPECT_NEAR(off[0], off[1], 1) << "block " << r << "," << c;
        EXPECT_EQ(channel(flat, 3), 255);
      }
    }
    if (round == 0) {
      EXPECT_GT(offMean, 0) << "no block moved off its exact mean";
    }
    // The pixels just outside are the picture's own.
    for (const auto& [x, y] :
         {std::pair{99, 50}, {500, 349}, {100, 49}, {499, 350}, {0, 0}, {799, 599}}) {
      // The rectangle covers columns 100 to 499 and rows 50 to 349, so the first four points touch
      // one side each, and the last two are opposite corners of the picture.
      EXPECT_EQ(after.at(x, y), gradientAt(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(*find(s.doc, markId), markBefore) << "marks above the picture are untouched";
  // Each redaction is one undo step; the setup wrote to the document directly and left none.
  EXPECT_EQ(s.history.past().size(), 2u);
  EXPECT_EQ(s.tool, "select");

  // Undo brings the very picture back, shared and not copied.
  run(*h.editor, "undo");
  run(*h.editor, "undo");
  EXPECT_EQ(s.doc.scene.front().source.identity(), full.identity());
}

TEST(RedactPixels, SolidIsTheArmedColourOverEveryPixelTheRectangleTouches) {
  struct Case {
    const char* why;
    std::int64_t pixelsWide, pixelsHigh;
    double unitsWide, unitsHigh;
    Box rect;
    std::int64_t left, top, right, bottom;  // the pixels painted, right and bottom excluded
  };
  // In the third case there are two pixels to a unit, so left is 20.5 rounded down to 20, and
  // right is 110.25 * 2 = 220.5 rounded up to 221. In the second, -50 + 80 leaves 30 columns and
  // -50 + 60 leaves 10 rows.
  const Case cases[] = {
      {"clamped to the picture", 640, 480, 640, 480, {600, 440, 400, 400}, 600, 440, 640, 480},
      {"reaching past the top-left corner", 640, 480, 640, 480, {-50, -50, 80, 60}, 0, 0, 30, 10},
      {"twice the resolution; a half pixel at an edge is taken whole",
       400,
       300,
       200,
       150,
       {10.25, 20.5, 100, 50},
       20,
       41,
       221,
       141},
  };
  for (const Case& c : cases) {
    PngPictures pictures;
    CaretHarness h(&pictures);
    State& s = h.state();
    s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(c.pixelsWide, c.pixelsHigh))),
                         c.unitsWide, c.unitsHigh);
    s.solidRedaction = true;
    s.colour = "#0091ff";
    redactTo(*h.editor, c.rect);
    const Pixels after = pictureOf(s);
    constexpr std::uint32_t BLUE = 0x0091ffff;
    EXPECT_EQ(after.at(c.left, c.top), BLUE) << c.why;
    EXPECT_EQ(after.at(c.right - 1, c.bottom - 1), BLUE) << c.why;
    // Each neighbour outside is read only where the picture has one: in the first case right is
    // 640, the picture's width, so there is no column 640 to compare.
    if (c.left > 0) {
      EXPECT_EQ(after.at(c.left - 1, c.top), gradientAt(c.left - 1, c.top)) << c.why;
    }
    if (c.top > 0) {
      EXPECT_EQ(after.at(c.left, c.top - 1), gradientAt(c.left, c.top - 1)) << c.why;
    }
    if (c.right < c.pixelsWide) {
      EXPECT_EQ(after.at(c.right, c.top), gradientAt(c.right, c.top)) << c.why;
    }
    if (c.bottom < c.pixelsHigh) {
      EXPECT_EQ(after.at(c.left, c.bottom), gradientAt(c.left, c.bottom)) << c.why;
    }
    EXPECT_EQ(s.doc.scene.front().width, c.unitsWide) << c.why;
    EXPECT_TRUE(isBackdrop(s.doc, &s.doc.scene.front())) << c.why;
  }
}

TEST(RedactPixels, ACropAfterwardsKeepsTheRedaction) {
  PngPictures pictures;
  CaretHarness h(&pictures);
  State& s = h.state();
  s.doc = withBackdrop(ImageSource(pngtest::dataUri(gradient(640, 480))), 640, 480);
  s.solidRedaction = true;
  s.colour = "#11181c";
  redactTo(*h.editor, {100, 100, 50, 20});
  cropTo(*h.editor, {90, 90, 100, 100});
  const Pixels cut = pictureOf(s);
  ASSERT_EQ(cut.width, 100);
  // The crop starts at (90, 90), so the redacted columns 100 to 149 and rows 100 to 119 land on 10
  // to 59 and 10 to 29.
  EXPECT_EQ(cut.at(10, 10), 0x11181cffu);
  EXPECT_EQ(cut.at(59, 29), 0x11181cffu);
  // One step diagonally past the redaction's last pixel: 90 + 60 and 90 + 30 in the uncropped
  // picture.
  EXPECT_EQ(cut.at(60, 30), gradientAt(150, 120));
}

TEST(RedactPixels, APictureThatCannotBeRewrittenChangesNothingAndSaysWhy) {
  struct Case {
    const char* why;
    std::string source;
    double width, height;
    const char* message;
  };
  // The first source fails in decoding; the second gets as far as its size and fails on the width.
  const Case cases[] = {
      {"not a picture", "data:image/png;base64,bm90IGEgcGljdHVyZQ==", 640, 480,
       "could not redact the picture: the browser could not decode it"},
      {"wider than a canvas holds", pngtest::dataUri(gradient(40000, 1)), 40000, 1,
       "could not redact the picture: the redacted picture would be 40000 by 1 pixels, more than "
       "a picture can hold"},
  };
  for (const Case& c : cases) {
    PngPictures pictures;
    CaretHarness h(&pictures);
    State& s = h.state();
    s.doc = withBackdrop(ImageSource(c.source), c.width, c.height);
    const GraphicDocument before = s.doc;
    // The rectangle lies inside both stated sizes, so the refusal cannot come from missing the
    // picture.
    redactTo(*h.editor, {0, 0, 10, 1});
    EXPECT_EQ(h.status.messageText, c.message) << c.why;
    EXPECT_EQ(h.status.kind, "warn") << c.why;
    EXPECT_EQ(s.doc, before) << c.why;
    EXPECT_FALSE(s.history.canUndo()) << c.why;
  }
}

}  // namespace
}  // namespace nestrel
