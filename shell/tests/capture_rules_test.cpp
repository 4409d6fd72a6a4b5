// The platform-neutral rules of a capture: composing monitors, cutting the region, rounding a
// window's corners, and which windows are offered.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/compose.h"
#include "core/failure.h"
#include "core/region.h"
#include "core/window_list.h"

namespace nestrel {
namespace {

// A monitor filled with one opaque colour.
MonitorShot monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h,
                    std::uint8_t shade) {
  MonitorShot shot{x, y, w, h, {}};
  // Widening w first makes the whole product a size_t, so it cannot wrap at 32 bits.
  shot.rgba.resize(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
    shot.rgba[i] = shade;
    // Red and green add up to 255, so a shade of 10 is stored as 10, 245, 7, 255. opaque() builds
    // the same four values, and the two have to change together.
    shot.rgba[i + 1] = static_cast<std::uint8_t>(255 - shade);
    shot.rgba[i + 2] = 7;
    shot.rgba[i + 3] = 255;
  }
  return shot;
}

// Packs the four bytes with red highest, so the pixel of shade 10 reads 0x0AF507FF. Nothing checks
// x and y, so the caller keeps them inside the picture.
std::uint32_t pixelAt(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t opaque(std::uint8_t shade) {
  return std::uint32_t{shade} << 24 | std::uint32_t(255 - shade) << 16 | 7u << 8 | 255u;
}

TEST(Compose, MonitorsMakeOnePictureOfTheirBounds) {
  struct Case {
    const char* why;
    std::vector<MonitorShot> monitors;
    DesktopBounds bounds;
    // Probes: (x, y) in the picture and the pixel there; 0 is transparent.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> probes;
  };
  // Probes are in picture coordinates, which start at the top left of the bounds, not at the
  // primary monitor. With a 32 wide monitor at x = -32 the picture is 32 + 48 = 80 wide, and the
  // primary begins at picture x = 32. The smaller monitor is 25 high in a picture of 27, so (31,
  // 24) is its last pixel and (31, 25) is in the uncovered strip. Most probes sit on both sides of
  // such an edge, where a placement that is off by one shows.
  const Case cases[] = {
      {"one monitor is the picture",
       {monitor(0, 0, 40, 30, 10)},
       {0, 0, 40, 30},
       {{0, 0, opaque(10)}, {39, 29, opaque(10)}}},
      {"two side by side",
       {monitor(0, 0, 40, 30, 10), monitor(40, 0, 40, 30, 20)},
       {0, 0, 80, 30},
       {{39, 0, opaque(10)}, {40, 0, opaque(20)}, {79, 29, opaque(20)}}},
      {"a smaller monitor left of the primary: negative origin, transparent strip below it",
       {monitor(0, 0, 48, 27, 10), monitor(-32, 0, 32, 25, 20)},
       {-32, 0, 80, 27},
       {{0, 0, opaque(20)}, {31, 24, opaque(20)}, {31, 25, 0}, {0, 26, 0}, {32, 26, opaque(10)}}},
      {"a monitor above and left: both origins negative",
       {monitor(0, 0, 20, 20, 10), monitor(-10, -5, 10, 5, 20)},
       {-10, -5, 30, 25},
       {{0, 0, opaque(20)}, {10, 0, 0}, {0, 5, 0}, {10, 5, opaque(10)}}},
      {"overlap: the later monitor wins, unblended",
       {monitor(0, 0, 40, 30, 10), monitor(20, 10, 40, 30, 20)},
       {0, 0, 60, 40},
       {{19, 10, opaque(10)}, {20, 10, opaque(20)}, {39, 29, opaque(20)}, {59, 0, 0}, {0, 39, 0}}},
      {"three in an L: the corner no monitor covers stays transparent",
       {monitor(0, 0, 30, 20, 10), monitor(30, 0, 30, 20, 20), monitor(0, 20, 30, 20, 30)},
       {0, 0, 60, 40},
       {{29, 19, opaque(10)}, {30, 19, opaque(20)}, {29, 20, opaque(30)}, {30, 20, 0}}},
  };
  for (const Case& c : cases) {
    DesktopBounds bounds;
    // The origin comes back through the second argument, while the size is that of the image
    // itself.
    const RgbaImage image = composeDesktop(c.monitors, &bounds);
    EXPECT_EQ(bounds.originX, c.bounds.originX) << c.why;
    EXPECT_EQ(bounds.originY, c.bounds.originY) << c.why;
    EXPECT_EQ(image.width, c.bounds.width) << c.why;
    EXPECT_EQ(image.height, c.bounds.height) << c.why;
    // This has to stop the test, because pixelAt() reads the buffer unchecked and a short one
    // would be read past its end.
    ASSERT_EQ(image.pixels.size(), std::size_t{image.width} * image.height * 4) << c.why;
    for (const auto& [x, y, pixel] : c.probes) {
      EXPECT_EQ(pixelAt(image, x, y), pixel) << c.why << " at " << x << "," << y;
    }
  }
}

TEST(Compose, FailsWithoutMonitorsOrWithPixelsShortOfTheSize) {
  try {
    // The bounds argument may be left out, as it is here.
    composeDesktop({});
    ADD_FAILURE() << "composed nothing";
  } catch (const CommandFailure& failure) {
    EXPECT_STREQ(failure.what(), "no monitor to capture");
  }
  MonitorShot shortOne = monitor(0, 0, 4, 4, 1);
  // A 4 by 4 picture needs 4 * 4 * 4 = 64 bytes, so this is one byte short.
  shortOne.rgba.resize(63);
  try {
    // The good monitor comes first so that the message has to name the right one. It counts from
    // 1, which makes the short one monitor 2.
    composeDesktop({monitor(-4, 0, 4, 4, 1), shortOne});
    ADD_FAILURE() << "composed a short buffer";
  } catch (const CommandFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "the pixels of monitor 2 (63 bytes) do not fill an image of 4 by 4");
  }
}

// A picture whose every pixel says where it came from: red = x, green = y.
RgbaImage gradient(std::uint32_t w, std::uint32_t h) {
  // Coordinates are cut to a byte, so x = 300 is stored as 44. A picture of up to 256 by 256
  // therefore has no two pixels alike, while a wider one repeats its reds.
  RgbaImage image = transparentImage(w, h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* p = image.pixels.data() + (std::size_t{y} * w + x) * 4;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 9;
      p[3] = 255;
    }
  return image;
}

TEST(Region, IsCutAndLimitedToThePicture) {
  // Both sides stay below 256, so each pixel is unique and a cut taken from the wrong place cannot
  // match by chance.
  const RgbaImage picture = gradient(192, 108);
  struct Case {
    const char* why;
    std::uint32_t x, y, w, h;
    std::uint32_t wantW, wantH;
  };
  // A start inside the picture is kept, and only the size gives way: from x = 180 in a picture 192
  // wide, 12 of the 50 columns asked for remain. A size of zero is raised to one pixel and is not
  // a failure.
  const Case cases[] = {
      {"inside", 10, 5, 40, 30, 40, 30},
      {"running past the right edge is cut there", 180, 0, 50, 10, 12, 10},
      {"running past the bottom edge is cut there", 0, 100, 10, 50, 10, 8},
      {"zero size becomes one pixel", 3, 4, 0, 0, 1, 1},
      {"huge sizes are the rest of the picture", 0, 0, 4294967295u, 4294967295u, 192, 108},
      {"the last pixel", 191, 107, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const RgbaImage cut = cutRegion(picture, c.x, c.y, c.w, c.h);
    EXPECT_EQ(cut.width, c.wantW) << c.why;
    EXPECT_EQ(cut.height, c.wantH) << c.why;
    ASSERT_EQ(cut.pixels.size(), std::size_t{cut.width} * cut.height * 4) << c.why;
    // Checking the first and the last pixel against their places in the source catches a wrong
    // start as well as a wrong row length.
    EXPECT_EQ(pixelAt(cut, 0, 0), pixelAt(picture, c.x, c.y)) << c.why;
    EXPECT_EQ(pixelAt(cut, cut.width - 1, cut.height - 1),
              pixelAt(picture, c.x + cut.width - 1, c.y + cut.height - 1))
        << c.why;
  }
  // A start equal to the width or height is already outside, since the last column is 191 and the
  // last row 107. The largest 32-bit values are there for arithmetic on x + w, which would wrap in
  // 32 bits and could look like a place inside.
  for (const auto& [x, y] : {std::pair{192u, 0u}, {0u, 108u}, {4294967295u, 4294967295u}}) {
    try {
      cutRegion(picture, x, y, 10, 10);
      ADD_FAILURE() << "cut outside at " << x << "," << y;
    } catch (const CommandFailure& failure) {
      EXPECT_STREQ(failure.what(), "the region lies outside the captured picture");
    }
  }
}

std::uint8_t alphaAt(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  return image.pixels[(std::size_t{y} * image.width + x) * 4 + 3];
}

// The rule written out pixel by pixel, as plainly as it reads, to hold the fast one against.
std::uint8_t expectedAlpha(std::uint32_t i, std::uint32_t j, float W, float H, float R) {
  const float cx = static_cast<float>(i) + 0.5f, cy = static_cast<float>(j) + 0.5f;
  // Between R and W - R the clamp gives cx back, so dx is 0 and the straight edges are never
  // faded.
  const float dx = cx - std::min(std::max(cx, R), W - R);
  const float dy = cy - std::min(std::max(cy, R), H - R);
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d <= R) return 255;
  const float c = std::min(std::max(R + 1 - d, 0.0f), 1.0f);
  return static_cast<std::uint8_t>(std::min(std::max(255.0f * c, 0.0f), 255.0f));
}

TEST(RoundedCorners, CutAwayBeyondTheRadiusInSinglePrecision) {
  struct Case {
    const char* why;
    std::uint32_t w, h;
    float r, R;  // the radius asked for and the one that applies
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The radius that applies is at most half the shorter side: 300 on 400 by 300 becomes 150. A
  // radius that is not a number leaves that limit itself, which is 15 for 40 by 30.
  const Case cases[] = {
      {"8 on 400 by 300", 400, 300, 8, 8},
      {"300 on 400 by 300 is limited to half the height", 400, 300, 300, 150},
      {"not a number gives way to the sizes", 40, 30, nan, 15},
      {"a fractional radius", 50, 50, 2.75f, 2.75f},
  };
  for (const Case& c : cases) {
    RgbaImage cut = gradient(c.w, c.h);
    // Works on the picture in place, which is why each case makes a new one.
    roundCorners(cut, c.r);
    // With a small radius the corner pixel is only faded. At 2.75 its centre lies 3.18 from the
    // inset rectangle, so c = 3.75 - 3.18 = 0.57 and the alpha is 144, not 0.
    if (c.R >= 4) {
      EXPECT_EQ(alphaAt(cut, 0, 0), 0) << c.why;
      EXPECT_EQ(alphaAt(cut, c.w - 1, c.h - 1), 0) << c.why;
    }
    EXPECT_EQ(alphaAt(cut, c.w / 2, c.h / 2), 255) << c.why;
    for (std::uint32_t j = 0; j < c.h; ++j)
      for (std::uint32_t i = 0; i < c.w; ++i) {
        // Stopping at the first wrong pixel keeps one fault from printing up to 120,000 messages
        // for the largest case.
        ASSERT_EQ(alphaAt(cut, i, j), expectedAlpha(i, j, float(c.w), float(c.h), c.R))
            << c.why << " at " << i << "," << j;
        const std::uint8_t* p = cut.pixels.data() + (std::size_t{j} * c.w + i) * 4;
        // The cast wraps in the same way as the one in gradient(), which matters past column 255
        // of the 400 wide cases.
        ASSERT_EQ(p[0], static_cast<std::uint8_t>(i)) << "colour changed";
        ASSERT_EQ(p[2], 9) << "colour changed";
      }
  }
}

TEST(RoundedCorners, KeepCornersSquareAtHalfAPixelOrLess) {
  for (const float r : {0.5f, 0.0f, -8.0f}) {
    RgbaImage cut = gradient(40, 30);
    // A copy is needed to compare with, because roundCorners() changes its argument.
    const RgbaImage before = cut;
    roundCorners(cut, r);
    EXPECT_EQ(cut.pixels, before.pixels) << r;
  }
  // A picture 1 pixel high has R at most 0.5.
  RgbaImage line = gradient(40, 1);
  const RgbaImage before = line;
  // The radius of 8 is limited to half the height, 0.5, and so falls under the same rule as the
  // radii above.
  roundCorners(line, 8);
  EXPECT_EQ(line.pixels, before.pixels);
}

TEST(RoundedCorners, ScaleAnAlphaThatIsAlreadyPartial) {
  RgbaImage cut = gradient(20, 20);
  // Starting at 3 and stepping by 4 touches the alpha bytes alone. With 100 in place of 255, an
  // alpha that is overwritten instead of multiplied gives a different result.
  for (std::size_t i = 3; i < cut.pixels.size(); i += 4) cut.pixels[i] = 100;
  roundCorners(cut, 4);
  // Pixel (1, 1): dx = dy = -2.5, d = 3.5355339, within R: unchanged.
  EXPECT_EQ(alphaAt(cut, 1, 1), 100);
  // Pixel (0, 1): dx = -3.5, dy = -2.5, d = 4.3011627, c = 0.6988373; 100 c = 69.88, truncated.
  EXPECT_EQ(alphaAt(cut, 0, 1), 69);
  // Pixel (0, 0): d = 4.9497476, c = 0.0502524; 100 c = 5.03, truncated.
  EXPECT_EQ(alphaAt(cut, 0, 0), 5);
}

TEST(WindowList, OffersOnlyPickableWindowsWithTheirVisibleFrames) {
  // The capture holds no pixels, since the list needs only where the desktop begins. Its origin of
  // -1280 moves a window at x = 100 to 1380 in the picture.
  const FrozenCapture capture{nullptr, 3200, 1080, -1280, 0};
  // What is not set below keeps its default. The plain case relies on those defaults describing a
  // window that can be picked, so a changed default would show there first.
  WindowRecord base;
  base.title = "xterm";
  base.x = 100;
  base.y = 200;
  base.width = 300;
  base.height = 150;
  struct Case {
    const char* why;
    WindowRecord record;
    std::optional<WindowFrame> offered;
  };
  // Changes a fresh copy of the base record, so no case inherits the change of another.
  const auto with = [&](auto change) {
    WindowRecord r = base;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"a plain window, relative to the desktop's corner", base, WindowFrame{1380, 200, 300, 150}},
      {"frame extents widen it", with([](WindowRecord& r) {
         // The extents are left, right, top, bottom. The window starts at 1380 - 1 = 1379 and 200
         // - 20 = 180, and measures 300 + 1 + 2 = 303 by 150 + 20 + 3 = 173.
         r.frame = {1, 2, 20, 3};
       }),
       WindowFrame{1379, 180, 303, 173}},
      {"a client-drawn shadow narrows it", with([](WindowRecord& r) {
         // In the same order as the extents but taken off: x = 1380 + 10, y = 200 + 8, width = 300
         // - 22 = 278 and height = 150 - 22 = 128.
         r.shadow = {10, 12, 8, 14};
       }),
       WindowFrame{1390, 208, 278, 128}},
      {"left of the leftmost monitor: negative x", with([](WindowRecord& r) { r.x = -1300; }),
       WindowFrame{-20, 200, 300, 150}},
      {"9 by 9 is offered", with([](WindowRecord& r) { r.width = r.height = 9; }),
       WindowFrame{1380, 200, 9, 9}},
      {"8 wide is not", with([](WindowRecord& r) { r.width = 8; }), std::nullopt},
      {"8 wide once the shadow is taken off is not", with([](WindowRecord& r) {
         // 20 - 6 - 6 = 8, so the size limit applies to the visible frame and not to the window
         // with its shadow.
         r.width = 20, r.shadow = {6, 6, 0, 0};
       }),
       std::nullopt},
      {"not viewable", with([](WindowRecord& r) { r.viewable = false; }), std::nullopt},
      {"minimised", with([](WindowRecord& r) { r.hidden = true; }), std::nullopt},
      {"untitled", with([](WindowRecord& r) { r.title.clear(); }), std::nullopt},
      {"a dialog is offered", with([](WindowRecord& r) { r.type = WindowType::Dialog; }),
       WindowFrame{1380, 200, 300, 150}},
      {"utility", with([](WindowRecord& r) { r.type = WindowType::Utility; }), std::nullopt},
      {"toolbar", with([](WindowRecord& r) { r.type = WindowType::Toolbar; }), std::nullopt},
      {"menu", with([](WindowRecord& r) { r.type = WindowType::Menu; }), std::nullopt},
      {"dock (a panel)", with([](WindowRecord& r) { r.type = WindowType::Dock; }), std::nullopt},
      {"desktop", with([](WindowRecord& r) { r.type = WindowType::Desktop; }), std::nullopt},
      {"splash", with([](WindowRecord& r) { r.type = WindowType::Splash; }), std::nullopt},
      {"notification", with([](WindowRecord& r) { r.type = WindowType::Notification; }),
       std::nullopt},
      {"tooltip or drag icon", with([](WindowRecord& r) { r.type = WindowType::Transient; }),
       std::nullopt},
      {"on the current desktop", with([](WindowRecord& r) { r.desktop = 2; }),
       WindowFrame{1380, 200, 300, 150}},
      {"on every desktop", with([](WindowRecord& r) { r.desktop = ALL_DESKTOPS; }),
       WindowFrame{1380, 200, 300, 150}},
      {"on another desktop", with([](WindowRecord& r) { r.desktop = 1; }), std::nullopt},
      {"one of ours", with([](WindowRecord& r) { r.ours = true; }), std::nullopt},
  };
  for (const Case& c : cases) {
    // The 2 is the current desktop. Each record is listed alone, so an empty list can only mean
    // that this record was turned down.
    const auto frames = offeredWindows({c.record}, 2, capture);
    if (!c.offered) {
      EXPECT_TRUE(frames.empty()) << c.why;
      continue;
    }
    ASSERT_EQ(frames.size(), 1u) << c.why;
    // Comparing the JSON text checks all the fields the page gets at once, and a failure prints
    // both frames whole.
    EXPECT_EQ(toJson(frames[0]), toJson(*c.offered)) << c.why;
  }
}

TEST(WindowList, KeepsTheFrontMostFirstOrder) {
  WindowRecord front, hidden, back;
  front.title = "front";
  front.width = front.height = 50;
  // The window to be dropped sits between the other two, so leaving it out must not disturb their
  // order.
  hidden = front;
  hidden.hidden = true;
  back = front;
  back.title = "back";
  back.x = 70;
  // With a default capture the records' own x values, 0 and 70, come through unshifted and tell
  // the two frames apart.
  const auto frames = offeredWindows({front, hidden, back}, 0, FrozenCapture{});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].x, 0);
  EXPECT_EQ(frames[1].x, 70);
}

}  // namespace
}  // namespace nestrel
