// The settings file and the last region in it: read and rewritten without losing what others
// wrote, damaged lines kept as they stand and named, and a remembered region fitted to a desktop
// that changed since.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/last_region.h"
#include "core/settings_file.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

using test_support::contentsOf;
using test_support::ScratchFolder;

// Parses settings text into a SettingsFile, reads and writes the last region and the loupe switch
// through it, and compares the text that results byte for byte. The test of loading and saving
// works in a scratch folder and uses one path in turn as a missing file, a good file, a damaged
// file and a directory, so its steps depend on their order. The last test converts between desktop
// coordinates and capture pixels, both ways.
TEST(SettingsFile, ASetChangesOnlyItsValue) {
  const std::string text =
      "; written by hand\n[General]\ntheme = dark\n\n[last-region]\nx=1\ny=2\nwidth=3\nheight=4\n"
      "\n[editor]\nzoom=2\n";
  SettingsFile file = SettingsFile::parse(text);
  EXPECT_EQ(file.get("General", "theme"), "dark");
  // The four keys exist, so their values change in place. The loupe has no section yet, so the
  // next line makes [overlay] at the end, parted by a blank line.
  writeLastRegion(file, {-1280, 20, 640, 480});
  writeLoupeOn(file, false);
  EXPECT_EQ(
      file.text(),
      "; written by hand\n[General]\ntheme = dark\n\n[last-region]\nx=-1280\ny=20\nwidth=640\n"
      "height=480\n\n[editor]\nzoom=2\n\n[overlay]\nloupe=false\n");
  // A key new to a section goes after its last key, before the blank line that parts it.
  file.set("General", "size", "10");
  EXPECT_NE(file.text().find("theme = dark\nsize=10\n\n[last-region]"), std::string::npos);
  // Parsing the text again shows that the region survives being written out, negative x included.
  EXPECT_EQ(readLastRegion(SettingsFile::parse(file.text())),
            (RememberedRegion{-1280, 20, 640, 480}));
  EXPECT_FALSE(readLoupeOn(file));
}

TEST(SettingsFile, WhatIsDamaged) {
  struct Case {
    const char* why;
    std::string text;
  };
  // Each text has exactly one damaged line. In the second it is the header: loupe=true below it is
  // well formed but belongs to no section. The last needs its length given, since a NUL would end
  // the literal early: 9 bytes of header, the NUL and the newline make 11.
  const Case cases[] = {
      {"a line that is no key", "[overlay]\nloupe\n"},
      {"a section never closed", "[overlay\nloupe=true\n"},
      {"a key without a name", "[overlay]\n=true\n"},
      {"bytes that are no text", std::string("[overlay]\nloupe=\xff\xfe\n")},
      {"a NUL byte", std::string("[overlay]\0\n", 11)},
  };
  for (const Case& c : cases) {
    const SettingsFile file = SettingsFile::parse(c.text);
    EXPECT_EQ(file.problems().size(), 1u) << c.why;
    EXPECT_EQ(file.text(), c.text) << c.why << ": the damaged line is kept byte for byte";
    EXPECT_EQ(file.get("overlay", "loupe"), std::nullopt)
        << c.why << ": nothing is read from a damaged line or from under a broken header";
  }
  // Values that are no region make the region damaged, not the file.
  const char* regions[] = {"[last-region]\nx=1\ny=2\nwidth=3\n",
                           "[last-region]\nx=1\ny=2\nwidth=wide\nheight=4\n",
                           "[last-region]\nx=1.5\ny=2\nwidth=3\nheight=4\n",
                           "[last-region]\nx=1\ny=2\nwidth=0\nheight=4\n",
                           "[last-region]\nx=99999999999\ny=2\nwidth=3\nheight=4\n"};
  for (const char* text : regions) {
    const SettingsFile file = SettingsFile::parse(text);
    // Parsing accepts these lines; the throw comes only when the region is read from them.
    EXPECT_THROW(readLastRegion(file), SettingsDamaged) << text;
  }
  // No region at all is an ordinary answer, unlike one that is there in part.
  EXPECT_EQ(readLastRegion(SettingsFile::parse("[overlay]\nloupe=true\n")), std::nullopt);
  EXPECT_TRUE(readLoupeOn(SettingsFile{})) << "the loupe is on until switched off";
}

TEST(SettingsFile, ADamagedFileIsNamedAndKeptThroughTheNextWrite) {
  ScratchFolder folder;
  const std::string path = folder.path("config/nestrel/nestrel.conf");
  LoadedSettings none = loadSettings(path);
  EXPECT_FALSE(none.problem) << "no file yet is no problem";
  writeLastRegion(none.file, {10, 20, 30, 40});
  saveSettings(path, none.file);  // makes the folder
  EXPECT_EQ(readLastRegion(loadSettings(path).file), (RememberedRegion{10, 20, 30, 40}));

  folder.write("config/nestrel/nestrel.conf", "[last-region]\nx=10\ngarbage\n");
  LoadedSettings damaged = loadSettings(path);
  ASSERT_TRUE(damaged.problem);
  EXPECT_NE(damaged.problem->find("nestrel.conf is damaged (line 3 is not a key=value; those "
                                  "lines are kept as they are)"),
            std::string::npos);
  // Damaged lines survive a save, so they do not forbid one; a file that could not be read does,
  // below.
  EXPECT_TRUE(damaged.writable);
  EXPECT_THROW(readLastRegion(damaged.file), SettingsDamaged) << "x alone is no region";
  writeLastRegion(damaged.file, {1, 2, 3, 4});
  saveSettings(path, damaged.file);
  // The new keys follow x, the section's last key, and so land before the garbage line.
  EXPECT_EQ(contentsOf(path), "[last-region]\nx=1\ny=2\nwidth=3\nheight=4\ngarbage\n");

  // A file that cannot be read is not to be written over.
  std::filesystem::remove(path);
  // A directory in the file's place cannot be read even by root, whom permission bits would not
  // stop.
  std::filesystem::create_directory(path);
  const LoadedSettings unreadable = loadSettings(path);
  EXPECT_FALSE(unreadable.writable);
  EXPECT_TRUE(unreadable.problem);

  const std::string blocker = folder.write("blocker", "a file where a folder should be");
  EXPECT_THROW(saveSettings(blocker + "/nestrel/nestrel.conf", damaged.file), std::exception);
}

TEST(SettingsFile, ThePathFollowsTheBaseDirectoryRules) {
  EXPECT_EQ(settingsPath("/cfg", "/home/ada"), "/cfg/nestrel/nestrel.conf");
  // A relative config folder is ignored in favour of .config under the home folder.
  EXPECT_EQ(settingsPath("cfg", "/home/ada"), "/home/ada/.config/nestrel/nestrel.conf");
  EXPECT_EQ(settingsPath(nullptr, nullptr), std::nullopt);
}

TEST(LastRegion, FitsTheDesktopOfTheMoment) {
  struct Case {
    const char* why;
    RememberedRegion region;
    std::int64_t originX, originY, width, height;
    std::optional<PickRect> fitted;
  };
  // The desktop's origin is subtracted first: 100 - (-1280) = 1380. The result is then cut to the
  // desktop's size: from 1800 only 1920 - 1800 = 120 columns remain, and from 900 only 1080 - 900
  // = 180 rows. A region from -500, 400 wide, ends at -100 and leaves nothing.
  const Case cases[] = {
      {"the same desktop", {100, 50, 400, 300}, 0, 0, 1920, 1080, PickRect{100, 50, 400, 300}},
      {"a monitor left of the primary: capture pixels count from its left edge",
       {100, 50, 400, 300},
       -1280,
       0,
       3200,
       1080,
       PickRect{1380, 50, 400, 300}},
      {"a region on a monitor since unplugged, partly: clamped",
       {1800, 900, 400, 300},
       0,
       0,
       1920,
       1080,
       PickRect{1800, 900, 120, 180}},
      {"wholly on it: nothing left", {2000, 100, 400, 300}, 0, 0, 1920, 1080, std::nullopt},
      {"left of the desktop", {-500, 100, 400, 300}, 0, 0, 1920, 1080, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitRegion(c.region, c.originX, c.originY, c.width, c.height), c.fitted) << c.why;
  }
  // The way back adds the origin: 1380 + (-1280) = 100.
  EXPECT_EQ(rememberRegion({1380, 50, 400, 300}, -1280, 0), (RememberedRegion{100, 50, 400, 300}));
}

}  // namespace
}  // namespace nestrel
