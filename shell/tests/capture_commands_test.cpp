// A capture through the command table: the order of window operations, what is held, what the
// clipboard and the editor receive, and every failure's text and what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

#include "core/base64.h"
#include "core/png.h"
#include "core/shell_commands.h"
#include "tests/scripted_host.h"

namespace nestrel {
namespace {

using test_support::ScriptedHost;

// These tests send commands through the table as JSON text and check the result against a scripted
// host, which logs the window operations, and the slot, which holds the capture between commands.
// A capture fills the slot and opens the overlay; choosing a region or cancelling empties it
// again. The pictures made here encode each pixel's own position in its colour, so a test can tell
// from a pixel which monitor and which spot it was copied from.
MonitorShot shot(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
  MonitorShot m{x, y, w, h, {}};
  m.rgba.resize(std::size_t{w} * h * 4);
  for (std::uint32_t row = 0; row < h; ++row)
    for (std::uint32_t col = 0; col < w; ++col) {
      std::uint8_t* p = m.rgba.data() + (std::size_t{row} * w + col) * 4;
      p[0] = static_cast<std::uint8_t>(col);
      p[1] = static_cast<std::uint8_t>(row);
      // The monitor's left edge goes into blue, kept to one byte: -128 & 255 is 128, so the left
      // monitor's pixels differ from those of a monitor at 0.
      p[2] = static_cast<std::uint8_t>(x & 255);
      p[3] = 255;
    }
  return m;
}

class Capture : public ::testing::Test {
 protected:
  Outcome send(std::string_view name, const Json& arguments = Json::object()) {
    return call(table, name, arguments.dump());
  }
  // The parameters are Json rather than numbers so that a test can also pass a wrong type, such as
  // the text "5" for a width or null for the rounding.
  static Json region(Json x, Json y, Json w, Json h, Json rounded) {
    return {{"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rounded", rounded}};
  }

  ScriptedHost host;
  CaptureSlot slot;
  // The table is built from the host and the slot, and members are initialised in declaration
  // order, so both must stay declared above it.
  CommandTable table = shellCommands(host, slot);
};

TEST_F(Capture, FreezesEveryMonitorThenOpensTheOverlayOverThem) {
  // The desktop is the box around both monitors: x runs from -128 to 192, which is 320 wide, and
  // the taller monitor gives the height of 108.
  host.monitors = {shot(0, 0, 192, 108), shot(-128, 0, 128, 102)};
  host.main = {true, true};
  EXPECT_EQ(send("capture_region"), (Outcome{true, "null"}));
  EXPECT_EQ(host.log, (std::vector<std::string>{"hide", "wait until hidden 220", "photograph",
                                                "overlay -128,0 320x108"}));
  EXPECT_TRUE(slot.wasVisible);
  EXPECT_TRUE(slot.wasMaximized);
  ASSERT_TRUE(slot.capture);
  EXPECT_EQ(slot.capture->width, 320u);
  EXPECT_EQ(slot.capture->height, 108u);
  EXPECT_EQ(slot.capture->originX, -128);
  EXPECT_EQ(slot.capture->originY, 0);

  const Outcome desktop = send("captured_desktop");
  ASSERT_TRUE(desktop.ok);
  const Json answer = Json::parse(desktop.text);
  EXPECT_EQ(answer["width"], 320);
  EXPECT_EQ(answer["height"], 108);
  const RgbaImage held = decodePng(*fromBase64(answer["png"].get<std::string>()));
  ASSERT_EQ(held.width, 320u);
  const auto at = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = held.pixels.data() + (std::size_t{y} * held.width + x) * 4;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 128, 255}));  // the left monitor's corner
  EXPECT_EQ(at(127, 101), (std::vector<int>{127, 101, 128, 255}));
  // The left monitor has 102 rows, so rows 102 to 107 beneath it belong to no monitor and stay
  // fully transparent.
  EXPECT_EQ(at(0, 102), (std::vector<int>{0, 0, 0, 0}));        // the strip below it
  // Picture column 128 is desktop x 0, because the origin is -128; it therefore shows column 0 of
  // the primary, whose blue is 0.
  EXPECT_EQ(at(128, 107), (std::vector<int>{0, 107, 0, 255}));  // the primary

  // The overlay paints the very pixels a region is cut from.
  ASSERT_TRUE(host.overlayPicture);
  EXPECT_EQ(host.overlayPicture->width, 320u);
  EXPECT_EQ(host.overlayPicture->pixels, held.pixels);
}

TEST_F(Capture, PhotographsAtOnceWhenNoWindowOfOursIsOnScreen) {
  host.monitors = {shot(0, 0, 20, 10)};
  host.main = {false, false};  // in the tray
  ASSERT_TRUE(send("capture_region").ok);
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "wait until hidden 220"), 0)
      << "nothing to wait for: " << ::testing::PrintToString(host.log);
  EXPECT_EQ(host.log.back(), "overlay 0,0 20x10");
}

TEST_F(Capture, AFailedPhotographBringsTheMainWindowBackAsItWas) {
  // The first case returns no monitors without an error, the second fails inside the photograph;
  // both must undo the hiding in the same way.
  for (const auto& [monitors, fails, text] :
       {std::tuple{std::vector<MonitorShot>{}, std::optional<std::string>{},
                   std::string("no monitor to capture")},
        std::tuple{std::vector<MonitorShot>{},
                   std::optional<std::string>("Broken pipe (os error 32)"),
                   std::string("Broken pipe (os error 32)")}}) {
    host.log.clear();
    host.monitors = monitors;
    host.photographFails = fails;
    host.main = {true, true};
    EXPECT_EQ(send("capture_region"), (Outcome{false, text}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"hide", "wait until hidden 220", "photograph",
                                                  "restore maximized"}));
    EXPECT_FALSE(slot.capture);
    EXPECT_FALSE(slot.wasMaximized) << "only a successful capture notes it";
  }
}

TEST_F(Capture, ASecondCaptureWhileTheOverlayIsOpenChangesNothing) {
  host.monitors = {shot(0, 0, 20, 10)};
  host.main = {true, false};
  ASSERT_TRUE(send("capture_region").ok);
  // If the refused call noted the window state again, it would record hidden here, and a later
  // cancel would leave the main window hidden.
  host.main = {false, false};  // the first capture hid it
  host.monitors = {shot(0, 0, 30, 10)};
  host.log.clear();
  EXPECT_EQ(send("capture_region"), (Outcome{false, "a window labelled `overlay` already exists"}));
  EXPECT_TRUE(host.log.empty()) << "nothing hidden, photographed or opened again";
  ASSERT_TRUE(slot.capture);
  EXPECT_EQ(slot.capture->width, 20u) << "the picture under the selection stays";
  EXPECT_TRUE(slot.wasVisible) << "the cancel still brings the main window back";
}

TEST_F(Capture, AnOverlayThatCannotOpenEndsTheCaptureAsACancelDoes) {
  host.monitors = {shot(0, 0, 20, 10)};
  host.main = {true, false};
  host.overlayFails = "the window system refused the window";
  EXPECT_EQ(send("capture_region"), (Outcome{false, "the window system refused the window"}));
  EXPECT_FALSE(slot.capture) << "no picture is left held with nothing to end it";
  EXPECT_EQ(host.log.back(), "restore");
  // The last log entry is the restore, so the one before it shows that the overlay is closed
  // first.
  EXPECT_EQ(host.log.end()[-2], "close overlay") << "the window that could not open goes";
  host.overlayFails.reset();
  EXPECT_TRUE(send("capture_region").ok) << "the next capture is not refused";
}

TEST_F(Capture, AChosenRegionReachesTheClipboardAndThenTheEditor) {
  host.monitors = {shot(0, 0, 192, 108)};
  host.main = {false, true};  // hidden in the tray, maximized before
  ASSERT_TRUE(send("capture_region").ok);
  host.log.clear();
  // The region starts at 100 in a picture 192 wide, so the requested 500 is cut to 92 columns;
  // rows 50 to 79 fit, so the height stays 30.
  EXPECT_EQ(send("region_chosen", region(100, 50, 500, 30, 8.0)), (Outcome{true, "null"}));
  // The main window comes back although it was hidden when the capture began, unlike after a
  // cancel, and it is restored before the events are sent.
  EXPECT_EQ(host.log, (std::vector<std::string>{"clipboard", "close overlay", "restore maximized",
                                                "nestrel://capture-copied", "nestrel://captured"}));
  EXPECT_FALSE(slot.capture);
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0].second, true);
  ASSERT_EQ(host.clipboard.size(), 1u);
  EXPECT_EQ(host.events[1].second, base64(host.clipboard[0])) << "the same PNG, byte for byte";
  const RgbaImage cut = decodePng(host.clipboard[0]);
  EXPECT_EQ(cut.width, 92u);
  EXPECT_EQ(cut.height, 30u);
  EXPECT_EQ(cut.pixels[3], 0) << "a rounded corner is transparent";
  // Pixel (40, 15) of the cut is (140, 65) of the desktop after adding the region's corner (100,
  // 50), and the colours checked below are those coordinates.
  const std::uint8_t* middle = cut.pixels.data() + (15 * 92 + 40) * 4;
  EXPECT_EQ((std::vector<int>{middle[0], middle[1], middle[3]}), (std::vector<int>{140, 65, 255}));
  EXPECT_EQ(send("captured_desktop"), (Outcome{false, "nothing has been captured"}));
}

TEST_F(Capture, AClipboardThatRefusesStillDeliversThePicture) {
  host.monitors = {shot(0, 0, 20, 10)};
  ASSERT_TRUE(send("capture_region").ok);
  host.clipboardFails = "Unknown error while interacting with the clipboard: no owner";
  host.log.clear();
  EXPECT_EQ(send("region_chosen", region(0, 0, 5, 5, nullptr)), (Outcome{true, "null"}));
  EXPECT_EQ(host.log[1],
            "say could not copy the capture to the clipboard: Unknown error while interacting with "
            "the clipboard: no owner");
  // The first event carries whether the copy succeeded, and the picture event still follows it.
  EXPECT_EQ(host.events[0].second, false);
  EXPECT_EQ(host.events[1].first, "nestrel://captured");
}

TEST_F(Capture, BadRegionsFailAndKeepThePictureHeld) {
  host.monitors = {shot(0, 0, 20, 10)};
  ASSERT_TRUE(send("capture_region").ok);
  const auto held = slot.capture->pixels;
  host.log.clear();
  const std::pair<Json, std::string> cases[] = {
      {region(20, 0, 5, 5, nullptr), "the region lies outside the captured picture"},
      {region(0, 4294967295u, 5, 5, nullptr), "the region lies outside the captured picture"},
      {region(-1, 0, 5, 5, nullptr),
       "argument `x` of command `region_chosen` must be a whole number from 0 to 4294967295"},
      {region(0, 0, "5", 5, nullptr),
       "argument `width` of command `region_chosen` must be a whole number from 0 to 4294967295"},
      {region(0, 0, 5, 5, 1e39),
       "argument `rounded` of command `region_chosen` must be a number or null"},
  };
  // All cases share one held capture, so a refusal that dropped it would change the error text of
  // the cases after it.
  for (const auto& [args, text] : cases) {
    EXPECT_EQ(send("region_chosen", args), (Outcome{false, text})) << args.dump();
  }
  EXPECT_TRUE(host.log.empty()) << "no window operation, no clipboard, no event";
  ASSERT_TRUE(slot.capture);
  EXPECT_EQ(slot.capture->pixels, held);
  // Square corners for a negative radius, and a zero size is one pixel.
  EXPECT_TRUE(send("region_chosen", region(3, 4, 0, 0, -8.0)).ok);
  const RgbaImage one = decodePng(host.clipboard.back());
  EXPECT_EQ(one.width * one.height, 1u);
  EXPECT_EQ(one.pixels, (std::vector<std::uint8_t>{3, 4, 0, 255}));
}

TEST_F(Capture, CancellingBringsTheMainWindowBackOnlyIfItWasVisible) {
  host.monitors = {shot(0, 0, 20, 10)};
  // Both rounds use the same slot, so the second capture can succeed only if the first cancel
  // released it.
  for (const bool visible : {false, true}) {
    host.main = {visible, false};
    ASSERT_TRUE(send("capture_region").ok);
    host.log.clear();
    EXPECT_EQ(send("region_cancelled"), (Outcome{true, "null"}));
    const std::vector<std::string> expected =
        visible ? std::vector<std::string>{"close overlay", "restore"}
                : std::vector<std::string>{"close overlay"};
    EXPECT_EQ(host.log, expected);
    EXPECT_FALSE(slot.capture);
    EXPECT_TRUE(host.events.empty());
  }
}

TEST_F(Capture, CopyImagePlacesAPageImageThroughTheSameWriter) {
  RgbaImage picture = transparentImage(3, 2);
  picture.pixels[0] = 200;
  const std::string png = encodePng(picture);
  EXPECT_EQ(send("copy_image", {{"bytes", Json::array()}}).ok, false);
  EXPECT_EQ(send("copy_image", {{"bytes", {137, 80, 78, 71}}}),
            (Outcome{false,
                     "the picture is not a valid PNG file: it does not start with a PNG signature "
                     "and header"}));
  EXPECT_TRUE(host.clipboard.empty()) << "the clipboard is not touched for a bad picture";
  Json bytes = Json::array();
  // Where char is signed, a byte such as 137 would become a negative number in the JSON array
  // without this cast.
  for (const char c : png) bytes.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(send("copy_image", {{"bytes", bytes}}), (Outcome{true, "null"}));
  ASSERT_EQ(host.clipboard.size(), 1u);
  EXPECT_EQ(host.clipboard[0], png) << "an 8-bit RGBA file goes as it is";
  host.clipboardFails = "Unknown error while interacting with the clipboard: taken";
  EXPECT_EQ(send("copy_image", {{"bytes", bytes}}),
            (Outcome{false, "Unknown error while interacting with the clipboard: taken"}));
}

}  // namespace

bool operator==(const Outcome& a, const Outcome& b);
// GoogleTest finds this through argument-dependent lookup, which does not search an unnamed
// namespace, so it stays outside the one above. A mismatch then prints as, for example, "failure
// no monitor to capture".
void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << (outcome.ok ? "answer " : "failure ") << outcome.text;
}

}  // namespace nestrel
