// Ending a capture without the editor and keeping the region: copied only, or copied and saved
// to the folder, with what a person sees of it, and what becomes of a folder that will not do.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/keep_commands.h"
#include "core/png.h"
#include "core/shell_commands.h"
#include "tests/scripted_host.h"
#include "tests/test_support.h"

namespace nestrel {

// Runs region_copied and region_saved through the command table against a scripted host. A test
// first captures through the fixture, which then empties the host's log and clipboard, and sends
// the command as JSON; it compares the Outcome, the order of the host's actions, the PNG and the
// files on disk. The capture waits in a slot between the two commands, and keeping the region uses
// it up. A folder that cannot be made still gives a successful Outcome: the trouble is told only
// in the notice.
bool operator==(const Outcome& a, const Outcome& b);

namespace {

using test_support::contentsOf;
using test_support::ScratchFolder;
using test_support::ScriptedHost;

MonitorShot numbered(std::uint32_t w, std::uint32_t h) {
  MonitorShot m{0, 0, w, h, {}};
  // The width is widened first, so the product is worked out in size_t and not in 32 bits.
  m.rgba.resize(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < m.rgba.size(); i += 4) {
    // Red holds the column and green the row. In a picture 100 wide, byte 2040 starts pixel 510,
    // which is x 10, y 5. Both sides stay under 256 in these tests, so no two pixels are alike.
    m.rgba[i] = static_cast<std::uint8_t>(i / 4 % w);
    m.rgba[i + 1] = static_cast<std::uint8_t>(i / 4 / w);
    m.rgba[i + 3] = 255;
  }
  return m;
}

class Keep : public ::testing::Test {
 protected:
  Outcome send(std::string_view name, const Json& arguments = Json::object()) {
    // The arguments go in as JSON text, so the command's own parsing and type checks are tested
    // too.
    return call(table, name, arguments.dump());
  }
  void capture(bool editorVisible) {
    host.main = {editorVisible, false};
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(send("capture_region").ok);
    // What capture_region itself logged is dropped, so the log then shows the keep command's
    // actions alone.
    host.log.clear();
    host.clipboard.clear();
  }
  Json region(std::string folder = {}) const {
    Json args = {{"x", 10}, {"y", 5}, {"width", 30}, {"height", 20}, {"rounded", nullptr}};
    // Without a folder these are the five arguments region_copied is sent; a folder adds the three
    // that region_saved needs.
    if (!folder.empty()) {
      args["folder"] = folder;
      args["pattern"] = "shot %Y";
      args["document"] = true;
    }
    return args;
  }

  ScriptedHost host;
  CaptureSlot slot;
  // Members are initialised in the order they are declared, so host and slot have to stand above
  // the table built from them.
  CommandTable table = shellCommands(host, slot);
  ScratchFolder scratch;
};

TEST_F(Keep, CopiedOnlyTheClipboardHasItAndTheEditorNothing) {
  host.monitors = {numbered(100, 50)};
  for (const bool visible : {false, true}) {
    capture(visible);
    EXPECT_EQ(send("region_copied", region()), (Outcome{true, "null"}));
    std::vector<std::string> expected{"clipboard", "close overlay"};
    if (visible) expected.push_back("restore");
    expected.push_back(std::string("notice ") + COPIED_NOTICE);
    EXPECT_EQ(host.log, expected) << "the editor comes back only if it was on screen";
    EXPECT_TRUE(host.events.empty()) << "nothing reaches the editor";
    ASSERT_EQ(host.clipboard.size(), 1u);
    const RgbaImage copied = decodePng(host.clipboard[0]);
    EXPECT_EQ(copied.width, 30u);
    // The first pixel copied is the region's corner at x 10, y 5, which numbered() wrote into red
    // and green.
    EXPECT_EQ(copied.pixels[0], 10) << "exactly the region's pixels";
    EXPECT_EQ(copied.pixels[1], 5);
    EXPECT_FALSE(slot.capture);
  }
  // The last round used up its capture, so a second keep has nothing to work on and is refused.
  EXPECT_EQ(send("region_copied", region()), (Outcome{false, "nothing has been captured"}));
}

TEST_F(Keep, SavedTheFileAndTheDocumentBesideIt) {
  host.monitors = {numbered(100, 50)};
  // Neither of these two folders exists yet, so saving has to make both levels.
  const std::string folder = scratch.path("Pictures/Screenshots");
  for (int shot = 1; shot <= 2; ++shot) {
    capture(false);
    EXPECT_EQ(send("region_saved", region(folder)), (Outcome{true, "null"}));
  }
  // The year replaces %Y in the pattern and is taken in local time. tm_year counts from 1900, so
  // 100 stands for 2000.
  const std::string year = std::to_string(1900 + [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_year;
  }());
  const std::string first = folder + "/shot " + year + ".png";
  // Both shots get the same name from the pattern; the second takes a number instead of replacing
  // the first.
  const std::string second = folder + "/shot " + year + " (2).png";
  EXPECT_EQ(host.log.back(), "notice " + savedNotice(second));
  // These eight bytes are the signature that starts a PNG file.
  EXPECT_EQ(contentsOf(first).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(contentsOf(second), host.clipboard.back()) << "the file is the clipboard's PNG";
  EXPECT_TRUE(std::filesystem::exists(folder + "/shot " + year + " (2).tolv"));
  EXPECT_TRUE(host.events.empty());
}

TEST_F(Keep, AFolderThatWillNotDoLosesNothing) {
  host.monitors = {numbered(100, 50)};
  // A plain file in the place of a parent folder makes creating the folder fail whatever the
  // permissions, even for root.
  const std::string blocker = scratch.write("blocker", "a file where a folder should be");
  capture(false);
  EXPECT_EQ(send("region_saved", region(blocker + "/shots")), (Outcome{true, "null"}));
  ASSERT_GE(host.log.size(), 2u);
  EXPECT_TRUE(
      host.log.back().starts_with("notice could not save the capture: cannot make the "
                                  "folder " +
                                  blocker + "/shots: "))
      << host.log.back();
  EXPECT_TRUE(host.log.back().ends_with(" (it is on the clipboard)")) << host.log.back();
  EXPECT_EQ(host.clipboard.size(), 1u);
  EXPECT_EQ(contentsOf(blocker), "a file where a folder should be");

  // Without the clipboard either, the notice does not claim it is there.
  host.clipboardFails = "no clipboard";
  capture(false);
  EXPECT_EQ(send("region_saved", region(blocker + "/shots")), (Outcome{true, "null"}));
  EXPECT_FALSE(host.log.back().ends_with("(it is on the clipboard)")) << host.log.back();
  // A string where a boolean belongs is refused with the argument's name, not read as true.
  EXPECT_EQ(
      send("region_saved", {{"x", 0},
                            {"y", 0},
                            {"width", 1},
                            {"height", 1},
                            {"rounded", nullptr},
                            {"folder", "/x"},
                            {"pattern", "p"},
                            {"document", "yes"}}),
      (Outcome{false, "argument `document` of command `region_saved` must be true or false"}));
}

}  // namespace
}  // namespace nestrel
