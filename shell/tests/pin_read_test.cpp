// Pinning a region and reading its text: the overlay's keys, the commands that end a capture
// without the editor, where a pin goes and how it zooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/picker.h"
#include "core/picker_commands.h"
#include "core/pin_view.h"
#include "core/png.h"
#include "core/shell_commands.h"
#include "tests/scripted_host.h"

namespace nestrel {

// Defined elsewhere and declared here so that EXPECT_EQ can compare outcomes. It stands outside
// the unnamed namespace because inside it would declare a different function, local to this file.
bool operator==(const Outcome& a, const Outcome& b);

namespace {

using test_support::ScriptedHost;

TEST(PinAndReadKeys, PinOrReadTheSelectionAndNothingWithoutOne) {
  // A 2000 by 1000 desktop in a window of half that: page pixels are two capture pixels.
  Picker p = startPicker(2000, 1000, {}, 1000, 500);
  // A default command has the kind None, so this also shows that no coordinates leak into it.
  EXPECT_EQ(pickerKey(p, "p"), PickerCommand{}) << "no selection: the key does nothing";
  EXPECT_EQ(pickerKey(p, "t"), PickerCommand{});
  p.sel = PickRect{10, 20, 3, 50};
  EXPECT_EQ(pickerKey(p, "p"), PickerCommand{}) << "too narrow to be a selection";
  p.sel = PickRect{10, 20, 100, 50};
  p.picked = true;
  const PickerCommand pinned = pickerKey(p, "p");
  // Sent through takeIt, a picked window would carry a corner radius. Here it stays nullopt, while
  // the numbers double as usual: 10, 20, 100, 50 become 20, 40, 200, 100.
  EXPECT_EQ(pinned, (PickerCommand{PickerCommand::Kind::Pinned, 20, 40, 200, 100, std::nullopt}))
      << "a pin is the rectangle as it is, even of a picked window";
  EXPECT_EQ(commandName(pinned), "region_pinned");
  const PickerCommand read = pickerKey(p, "t");
  EXPECT_EQ(read.kind, PickerCommand::Kind::Read);
  EXPECT_EQ(commandName(read), "region_read");
  EXPECT_EQ(pickerKey(p, "P"), PickerCommand{}) << "keys arrive by their lower-case names";
}

TEST(PinView, PlacedWhereCutAndZoomedAboutThePointer) {
  EXPECT_EQ(pinnedAt(300, 200, 2), (PinPlace{150, 100, 1})) << "physical pixels to logical";
  EXPECT_EQ(pinnedAt(300, 200, 0), (PinPlace{300, 200, 1})) << "no scale is no scale";

  const PinPlace at{100, 100, 1};
  // The pointer is 50, 20 from the pin's corner. At twice the size that becomes 100, 40, so the
  // corner moves to 50, 80.
  const PinPlace in = zoomPin(at, 4, 150, 120);
  EXPECT_EQ(in.zoom, 2) << "four notches double, exactly";
  EXPECT_EQ(zoomPin(in, -4, 150, 120), at) << "and four back return to where it began";
  PinPlace stepwise = at;
  // The steps go through fractional zooms and must still land on exactly 2. The position is worked
  // out anew at each step, so it is allowed a small difference.
  for (int i = 0; i < 4; ++i) stepwise = zoomPin(stepwise, 1, 150, 120);
  EXPECT_EQ(stepwise.zoom, 2) << "one notch at a time as much as four at once";
  EXPECT_NEAR(stepwise.x, in.x, 0.005);
  EXPECT_NEAR(stepwise.y, in.y, 0.005);
  // The picture's point under the pointer, (50, 20) of it at 100 %, is still under it.
  EXPECT_NEAR((150 - in.x) / in.zoom, 50, 1e-9);
  EXPECT_NEAR((120 - in.y) / in.zoom, 20, 1e-9);

  struct Case {
    double zoom, notches, expected;
    const char* why;
  };
  // The raw results show which rule acts: 7 goes to about 11.8 and is held at 8, 0.15 to about
  // 0.06 and is held at 0.1. A notch is a factor of about 1.19, so 0.9 would reach 1.07 and 1.1
  // would reach 0.92, both across 1. Starting from exactly 1 does not hold the zoom there.
  const Case cases[] = {
      {7, 3, 8, "no larger than 800 %"},
      {0.15, -5, 0.1, "no smaller than 10 %"},
      {0.9, 1, 1, "zooming in across 100 % stops there"},
      {1.1, -1, 1, "and so does zooming out"},
      {1, 0.5, std::exp2(0.5 / PIN_NOTCHES_PER_DOUBLING), "a fine wheel's fraction of a notch"},
      {2, std::nan(""), 2, "a wheel event of no number changes nothing"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(zoomPin({0, 0, c.zoom}, c.notches, 10, 10).zoom, c.expected, 1e-9) << c.why;
  }
  // The position must follow the zoom that was reached, not the one asked for, or the pin would
  // creep with each further notch.
  const PinPlace stuck = zoomPin({5, 6, 8}, 2, 40, 40);
  EXPECT_EQ(stuck, (PinPlace{5, 6, 8})) << "at the limit the picture does not move";

  EXPECT_EQ(pinExtent(800, 1, 1), 800);
  // 801 / 2 = 400.5 goes up to 401, so the last column of the picture is not cut off.
  EXPECT_EQ(pinExtent(801, 1, 2), 401) << "half a logical pixel shows whole";
  EXPECT_EQ(pinExtent(800, 0.1, 1), 80);
  EXPECT_EQ(pinExtent(3, 0.1, 1), 1) << "never less than a pixel";
}

// Writes the column into red and the row into green, so a pixel in a result tells where it was cut
// from. The values are single bytes and repeat beyond 256 columns or rows.
MonitorShot numbered(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
  MonitorShot m{x, y, w, h, {}};
  m.rgba.resize(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < m.rgba.size(); i += 4) {
    m.rgba[i] = static_cast<std::uint8_t>(i / 4 % w);
    m.rgba[i + 1] = static_cast<std::uint8_t>(i / 4 / w);
    m.rgba[i + 3] = 255;
  }
  return m;
}

class PinAndRead : public ::testing::Test {
 protected:
  // Arguments travel as JSON text through the command table, so parsing them is tested along with
  // the command.
  Outcome send(std::string_view name, const Json& arguments = Json::object()) {
    return call(table, name, arguments.dump());
  }
  // Fills the slot and then empties the log, so a test sees just what its own command did.
  // Commands that finish a capture empty the slot, so it is called anew before each of them.
  void capture(bool editorVisible) {
    host.main = {editorVisible, false};
    ASSERT_TRUE(send("capture_region").ok);
    host.log.clear();
  }
  static Json region(Json x, Json y, Json w, Json h) {
    return {{"x", x}, {"y", y}, {"width", w}, {"height", h}};
  }

  ScriptedHost host;
  CaptureSlot slot;
  // Must stay below host and slot: members are initialised in the order of their declaration, and
  // the table is built from both.
  CommandTable table = shellCommands(host, slot);
};

TEST_F(PinAndRead, APinShowsTheCutWhereItWasAndLeavesTheEditorAlone) {
  // Two monitors side by side, the left one reaching left of the primary's origin.
  host.monitors = {numbered(-100, 0, 100, 50), numbered(0, 0, 100, 50)};
  for (const bool visible : {false, true}) {
    capture(visible);
    // The region counts from the picture's left end, which is at -100 on the desktop: 90 - 100 =
    // -10 is where the pin goes. Its 20 columns take ten from either monitor.
    EXPECT_EQ(send("region_pinned", region(90, 10, 20, 5)), (Outcome{true, "null"}));
    std::vector<std::string> expected{"pin -10,10", "close overlay"};
    // The editor is brought back if it was visible before the capture and stays hidden otherwise.
    if (visible) expected.push_back("restore");
    EXPECT_EQ(host.log, expected) << "the pin shows before the overlay goes";
    EXPECT_TRUE(host.events.empty()) << "nothing reaches the editor";
    EXPECT_TRUE(host.clipboard.empty());
    EXPECT_FALSE(slot.capture);
    const RgbaImage& pin = host.pins.back().picture;
    ASSERT_EQ(pin.width * pin.height, 100u);
    EXPECT_EQ(pin.pixels[0], 90) << "the left monitor's column 90";
    // Pixel 10 of the first row, at four bytes a pixel, is the first one across the seam, where
    // the columns start again at 0.
    EXPECT_EQ(pin.pixels[(0 * 20 + 10) * 4], 0) << "then the right monitor's first";
  }
  // The pin above emptied the slot, so a second one has nothing to cut from.
  EXPECT_EQ(send("region_pinned", region(0, 0, 5, 5)),
            (Outcome{false, "nothing has been captured"}));
  capture(false);
  // The two monitors make a picture 200 wide, so a region starting at 200 is just outside.
  EXPECT_EQ(send("region_pinned", region(200, 0, 5, 5)),
            (Outcome{false, "the region lies outside the captured picture"}));
  EXPECT_TRUE(slot.capture) << "a bad region keeps the picture, as region_chosen does";
  EXPECT_TRUE(host.log.empty());
}

TEST_F(PinAndRead, AReadingClosesTheOverlayFirstAndSaysHowItWent) {
  host.monitors = {numbered(0, 0, 100, 50)};
  struct Case {
    std::size_t lines;
    std::optional<std::string> fails;
    std::vector<std::string> log;
  };
  const std::string missing =
      "reading text needs the language data for eng: install the Debian package "
      "tesseract-ocr-eng";
  // The outcome of the command is the same in all three cases. A failed reading shows in the log
  // alone, once as a message and once as a notice.
  const Case cases[] = {
      {3, std::nullopt, {"close overlay", "read", "notice copied 3 lines of text"}},
      {0, std::nullopt, {"close overlay", "read", "notice no text found"}},
      {0,
       missing,
       {"close overlay", "read", "say could not copy the text: " + missing, "notice " + missing}},
  };
  for (const Case& c : cases) {
    // The reading before emptied the slot, so each case needs a fresh capture.
    capture(false);
    host.linesRead = c.lines;
    host.readingFails = c.fails;
    EXPECT_EQ(send("region_read", region(10, 5, 30, 20)), (Outcome{true, "null"}))
        << "nobody waits for the answer: the notice says it";
    EXPECT_EQ(host.log, c.log);
    EXPECT_FALSE(slot.capture);
    ASSERT_FALSE(host.read.empty());
    EXPECT_EQ(host.read.back().width, 30u);
    // Red holds the column, so 10 shows that the cut began at the region's x.
    EXPECT_EQ(host.read.back().pixels[0], 10);
  }
  EXPECT_TRUE(host.events.empty());
}

TEST_F(PinAndRead, TheEditorsPictureIsReadAndAnsweredWithTheLines) {
  RgbaImage picture = transparentImage(4, 3);
  const std::string png = encodePng(picture);
  Json bytes = Json::array();
  // Plain char may be signed, and PNG's first byte, 137, would then go into the JSON as a negative
  // number.
  for (const char c : png) bytes.push_back(static_cast<unsigned char>(c));
  host.linesRead = 2;
  EXPECT_EQ(send("copy_text", {{"bytes", bytes}}), (Outcome{true, R"({"lines":2})"}));
  ASSERT_EQ(host.read.size(), 1u);
  EXPECT_EQ(host.read[0].width, 4u);
  host.readingFails =
      "reading text needs the language data for deu: install the Debian package "
      "tesseract-ocr-deu";
  // Here the caller waits for the answer, so the reader's message comes back as the command's
  // failure, unlike region_read, which reports success and leaves it to the notice.
  EXPECT_EQ(send("copy_text", {{"bytes", bytes}}), (Outcome{false, *host.readingFails}));
  // The right first four bytes, but less than a signature, so decoding fails before the reader is
  // asked.
  EXPECT_EQ(send("copy_text", {{"bytes", {137, 80, 78, 71}}}),
            (Outcome{false,
                     "the picture is not a valid PNG file: it does not start with a PNG signature "
                     "and header"}));
  // One reading succeeded and one failed; the host counts both because both pictures reached it.
  EXPECT_EQ(host.read.size(), 2u) << "a picture that cannot be decoded is not read";
  EXPECT_TRUE(std::none_of(host.log.begin(), host.log.end(), [](const std::string& line) {
    return line.starts_with("notice");
  })) << "the editor says what happened itself";
}

}  // namespace
}  // namespace nestrel
