// The loupe: the pixel it looks at in capture pixels at any scale, when it shows, where it goes
// at the screen's edges, what it reads off the picture, and what a change repaints.
#include <gtest/gtest.h>

#include "core/loupe.h"
#include "core/picker_gestures.h"

namespace nestrel {
namespace {

// 1920 by 1080 capture pixels whose every pixel names its place: red x % 256, green y % 256,
// blue x / 256.
RgbaImage pattern() {
  RgbaImage image = transparentImage(1920, 1080);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      // Rows follow one another with four bytes a pixel, so x 301, y 151 starts at (151 * 1920 +
      // 301) * 4 = 1160884.
      std::uint8_t* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
      p[0] = static_cast<std::uint8_t>(x % 256);
      // Green has no second channel to carry into, so rows 256 apart look alike. The row read back
      // below, 151, is under that.
      p[1] = static_cast<std::uint8_t>(y % 256);
      p[2] = static_cast<std::uint8_t>(x / 256);
      p[3] = 255;
    }
  }
  return image;
}

// The window's size in page pixels is the capture's divided by the scale: at 1.5 it is 1280 by
// 720.
Picker at(double scale) {
  return startPicker(1920, 1080, {}, 1920 / scale, 1080 / scale);
}

TEST(Loupe, LooksAtTheCapturePixelUnderThePointer) {
  struct Case {
    const char* why;
    double scale;
    PickPoint pointer;
    std::optional<CapturePixel> pixel;
  };
  // The page position times the scale is rounded down: 201 * 1.5 = 301.5 gives 301. The point
  // 1280, 720 comes out at 1920, 1080, one past the end, and is held at the last pixel, while a
  // point before the start gives no pixel at all.
  const Case cases[] = {
      {"one to one", 1, {300.5, 200.5}, CapturePixel{300, 200}},
      {"at 150 % a page pixel covers one and a half", 1.5, {201, 101}, CapturePixel{301, 151}},
      {"at 200 %", 2, {100.75, 50.25}, CapturePixel{201, 100}},
      {"the window's last page pixel shows the picture's last",
       1.5,
       {1280, 720},
       CapturePixel{1919, 1079}},
      {"off the picture there is nothing to look at", 1, {-1, 10}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixelAt(at(c.scale), c.pointer), c.pixel) << c.why;
  }
}

TEST(Loupe, ShowsWhileAPlaceIsBeingChosen) {
  const RgbaImage picture = pattern();
  Picker p = at(1);
  Loupe loupe;
  EXPECT_FALSE(viewLoupe(loupe, p, picture).shown) << "before the pointer has moved";
  // The loupe and the picker are told of the pointer separately, so a test that moves it has to
  // call aimAt as well as move.
  aimAt(loupe, p, {300, 200});
  EXPECT_TRUE(viewLoupe(loupe, p, picture).shown) << "nothing selected";
  press(p, {{300, 200}, PickTarget::Elsewhere, ""});
  move(p, {500, 400});
  aimAt(loupe, p, {500, 400});
  EXPECT_TRUE(viewLoupe(loupe, p, picture).shown) << "drawing";
  release(p);
  EXPECT_FALSE(viewLoupe(loupe, p, picture).shown) << "a selection at rest";
  // The selection was drawn from 300, 200 to 500, 400, so this point is its south-east corner.
  press(p, {{500, 400}, PickTarget::Grip, "se"});
  EXPECT_TRUE(viewLoupe(loupe, p, picture).shown) << "pulling a grip";
  release(p);
  press(p, {{400, 300}, PickTarget::Hole, ""});
  EXPECT_FALSE(viewLoupe(loupe, p, picture).shown) << "moving the whole selection";
  release(p);
  // With no selection and the aim still set, the loupe would show again as it did at first, so
  // only the switch can hide it here.
  p.sel.reset();
  loupe.on = false;
  EXPECT_FALSE(viewLoupe(loupe, p, picture).shown) << "switched off";
}

TEST(Loupe, ReadsThePixelAndNamesIt) {
  const RgbaImage picture = pattern();
  Picker p = at(1.5);
  Loupe loupe;
  aimAt(loupe, p, {201, 101});
  const LoupeView v = viewLoupe(loupe, p, picture);
  EXPECT_EQ(v.centre, (CapturePixel{301, 151}));
  EXPECT_EQ(v.position, "301, 151");
  // Column 301 gives red 301 - 256 = 45, hex 2d, and blue 1; row 151 is hex 97 in green.
  EXPECT_EQ(v.colour, "#2d9701");
  // The aim is kept in capture pixels, so the colour can be read without the picker and its scale.
  EXPECT_EQ(aimedColour(loupe, picture), "#2d9701");
  // Each channel takes two digits, so 10 is written 0a.
  EXPECT_EQ(colourText(0, 255, 10), "#00ff0a");
}

TEST(Loupe, ArrowsMoveTheAimByAPixelAndKeepItOnThePicture) {
  Picker p = at(1.5);
  Loupe loupe;
  EXPECT_FALSE(nudgeAim(loupe, p, 1, 0)) << "no aim before the pointer is over the picture";
  aimAt(loupe, p, {201, 101});
  // The step is counted in capture pixels even at 150 %: 301 + 1 = 302 and 151 - 10 = 141.
  EXPECT_TRUE(nudgeAim(loupe, p, 1, -10));
  EXPECT_EQ(loupe.aim, (CapturePixel{302, 141}));
  // Its middle in page pixels maps back onto the same pixel, so the pointer can be put there.
  EXPECT_EQ(pixelAt(p, pagePointOf(p, *loupe.aim)), loupe.aim);
  // A step far too long is held at the last column and row rather than refused.
  nudgeAim(loupe, p, 5000, 5000);
  EXPECT_EQ(loupe.aim, (CapturePixel{1919, 1079}));
  // The aim is already in the corner, so nothing moves and the answer is false.
  EXPECT_FALSE(nudgeAim(loupe, p, 1, 1));
}

TEST(Loupe, StaysOnTheWindowBesideThePointer) {
  struct Case {
    const char* why;
    PickPoint pointer;
    bool left;   // flipped to the left of the pointer
    bool above;  // flipped above it
  };
  // The two directions flip independently of each other, so each edge has its own case and the
  // corner needs both flips.
  const Case cases[] = {
      {"below and to the right where there is room", {500, 500}, false, false},
      {"near the right edge it goes left", {1850, 500}, true, false},
      {"near the bottom it goes above", {500, 1050}, false, true},
      {"in the bottom-right corner both", {1919, 1079}, true, true},
      {"in the top-left corner neither", {0, 0}, false, false},
  };
  for (const Case& c : cases) {
    const PickRect box = loupeBox(c.pointer, 1920, 1080);
    EXPECT_GE(box.x, 0) << c.why;
    EXPECT_GE(box.y, 0) << c.why;
    EXPECT_LE(box.x + box.w, 1920) << c.why;
    EXPECT_LE(box.y + box.h, 1080) << c.why;
    // The side is read off the box itself: it counts as left when its left edge lies before the
    // pointer.
    EXPECT_EQ(box.x < c.pointer.x, c.left) << c.why;
    EXPECT_EQ(box.y < c.pointer.y, c.above) << c.why;
    // Never over the pointer, with room for the cursor around it.
    const bool clearX =
        box.x >= c.pointer.x + LOUPE_OFFSET - 1 || box.x + box.w <= c.pointer.x - LOUPE_OFFSET + 1;
    const bool clearY =
        box.y >= c.pointer.y + LOUPE_OFFSET - 1 || box.y + box.h <= c.pointer.y - LOUPE_OFFSET + 1;
    // Being clear in one direction would already keep the box off the pointer. Both are asked for,
    // so the box has to sit diagonally from it.
    EXPECT_TRUE(clearX && clearY) << c.why;
  }
}

TEST(Loupe, AChangeRepaintsWhereItWasAndWhereItIs) {
  const RgbaImage picture = pattern();
  Picker p = at(1);
  Loupe loupe;
  aimAt(loupe, p, {300, 200});
  const LoupeView first = viewLoupe(loupe, p, picture);
  // A default LoupeView is a hidden one and adds no area, so only the new box is painted.
  EXPECT_EQ(loupeAreas(LoupeView{}, first), std::vector<PickRect>{first.box});
  EXPECT_TRUE(loupeAreas(first, first).empty());
  aimAt(loupe, p, {301, 200});
  const LoupeView second = viewLoupe(loupe, p, picture);
  // The boxes overlap almost entirely after a move of one pixel, yet they are listed apart, the
  // old one first.
  EXPECT_EQ(loupeAreas(first, second), (std::vector<PickRect>{first.box, second.box}));
  // When the loupe goes away, its old box still has to be painted over.
  EXPECT_EQ(loupeAreas(second, LoupeView{}), std::vector<PickRect>{second.box});
}

}  // namespace
}  // namespace nestrel
