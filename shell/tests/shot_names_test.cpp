// Names for saved captures: the pattern's fields, a counter that keeps every name new, a pattern
// that can never reach outside its folder, and the writes that never replace a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <thread>

#include "core/failure.h"
#include "core/file_replace.h"
#include "core/shot_document.h"
#include "core/shot_names.h"
#include "core/shot_save.h"
#include "files/reader.h"
#include "model/scene.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

using test_support::contentsOf;
using test_support::ScratchFolder;

std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(ShotNames, Patterns) {
  const std::tm t = at(2026, 3, 7, 9, 5, 1);
  struct Case {
    const char* why;
    std::string pattern;
    unsigned counter;
    std::string name;
  };
  const Case cases[] = {
      {"the default", "Screenshot %Y-%m-%d %H-%M-%S", 1, "Screenshot 2026-03-07 09-05-01"},
      {"taken: a number added", "Screenshot %Y-%m-%d %H-%M-%S", 3,
       "Screenshot 2026-03-07 09-05-01 (3)"},
      {"a counter field", "shot-%N", 1, "shot-1"},
      {"a counter field counts instead", "shot-%N %H", 12, "shot-12 09"},
      {"percent signs", "100%% %q %", 1, "100% %q %"},
      {"a slash from the text", "../../etc/passwd", 1, "-..-etc-passwd"},
      {"a folder in the pattern", "%Y/%m/shot", 1, "2026-03-shot"},
      {"dot-dot alone", "..", 1, "Screenshot"},
      {"hidden", ".bashrc", 1, "bashrc"},
      {"control characters", "a\nb\tc\x7f", 1, "a-b-c-"},
      {"nothing but spaces", "   ", 2, "Screenshot (2)"},
      {"not text", "shot\xff", 1, "shot\xef\xbf\xbd"},
      {"umlauts kept", "Bildschirmfoto %d.%m. über", 1, "Bildschirmfoto 07.03. über"},
  };
  for (const Case& c : cases) EXPECT_EQ(shotName(c.pattern, t, c.counter), c.name) << c.why;
  // Long names are cut at a character boundary, under the file system's 255 bytes with room for
  // the number and the extension.
  const std::string longName = shotName(std::string(150, 'a') + std::string(100, '\xc3'), t, 1);
  EXPECT_LE(longName.size(), 200u);
  EXPECT_EQ(shotName(std::string(199, 'a') + "\xc3\xbc", t, 1), std::string(199, 'a'));
  EXPECT_EQ(shotPath("/p/Screenshots", "a/b", t, 1, "png"), "/p/Screenshots/a-b.png");
  EXPECT_EQ(shotPath("/p/Screenshots/", "a", t, 2, "tolv"), "/p/Screenshots/a (2).tolv");
}

TEST(ShotNames, PlacingANewFileNeverReplaces) {
  ScratchFolder folder;
  const std::string path = folder.path("shot.png");
  EXPECT_TRUE(placeNewFile(path, "first"));
  EXPECT_FALSE(placeNewFile(path, "second"));
  EXPECT_EQ(contentsOf(path), "first");
  // A dangling link holds the name too: nothing is written through it.
  std::filesystem::create_symlink(folder.path("elsewhere"), folder.path("link.png"));
  EXPECT_FALSE(placeNewFile(folder.path("link.png"), "x"));
  EXPECT_FALSE(std::filesystem::exists(folder.path("elsewhere")));
  EXPECT_THROW(placeNewFile(folder.path("missing/shot.png"), "x"), CommandFailure);
  std::size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.root())) {
    left += entry.path().filename().string().starts_with(".nestrel") ? 1 : 0;
  }
  EXPECT_EQ(left, 0u) << "no temporary file stays";
}

TEST(ShotNames, SavingCountsUpAndRacesSafely) {
  ScratchFolder folder;
  const std::string shots = folder.path("Pictures/Screenshots");
  const std::tm t = at(2026, 12, 18, 10, 0, 0);
  const SavedShot first = saveShot(shots, "S %H-%M-%S", t, "png-1", {});
  EXPECT_EQ(first.png, shots + "/S 10-00-00.png") << "the folder is made when first needed";
  const SavedShot second = saveShot(shots, "S %H-%M-%S", t, "png-2", {});
  EXPECT_EQ(second.png, shots + "/S 10-00-00 (2).png") << "the same second gets a new name";
  EXPECT_EQ(contentsOf(first.png), "png-1");

  // A document beside it: the name is taken only where both are free.
  folder.write("Pictures/Screenshots/S 10-00-00 (3).tolv", "someone's document");
  const SavedShot third = saveShot(shots, "S %H-%M-%S", t, "png-3", [] { return "doc"; });
  EXPECT_EQ(third.png, shots + "/S 10-00-00 (4).png");
  EXPECT_EQ(third.document, shots + "/S 10-00-00 (4).tolv");
  EXPECT_EQ(contentsOf(*third.document), "doc");
  EXPECT_EQ(contentsOf(shots + "/S 10-00-00 (3).tolv"), "someone's document");

  // Eight writers at once: eight names, no file lost or replaced.
  std::vector<std::thread> writers;
  std::vector<std::string> names(8);
  for (int i = 0; i < 8; ++i) {
    writers.emplace_back(
        [&, i] { names[i] = saveShot(shots, "race", t, "bytes " + std::to_string(i), {}).png; });
  }
  for (std::thread& writer : writers) writer.join();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  for (int i = 0; i < 8; ++i) {
    const std::string name =
        shots + (i == 0 ? "/race.png" : "/race (" + std::to_string(i + 1) + ").png");
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  }

  // A folder that cannot be made: a clear failure, nothing written.
  const std::string blocker = folder.write("blocker", "a file where a folder should be");
  try {
    saveShot(blocker + "/shots", "x", t, "png", {});
    ADD_FAILURE() << "saved under a file";
  } catch (const CommandFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("cannot make the folder " + blocker + "/shots: "),
              std::string::npos)
        << failure.what();
  }
  if (::geteuid() != 0) {
    const std::string locked = folder.path("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    EXPECT_THROW(saveShot(locked, "x", t, "png", {}), CommandFailure);
    ::chmod(locked.c_str(), 0700);
  }
}

TEST(ShotNames, TheDocumentBesideIsTheEditorsScreenshot) {
  const std::string text = screenshotDocument("\x89PNG-bytes", 640, 480);
  EXPECT_TRUE(text.starts_with("%tolvex ")) << text;
  EXPECT_NE(text.find("data:image/png;base64,iVBORy1ieXRlcw=="), std::string::npos) << text;
  // It reads back through the document reader, as the editor opens it: the picture alone, as
  // the backdrop, at one unit per pixel.
  const GraphicDocument doc = read(text);
  EXPECT_EQ(doc.title, "Screenshot");
  ASSERT_EQ(doc.scene.size(), 1u);
  EXPECT_TRUE(isBackdrop(doc, &doc.scene[0]));
}

TEST(ShotNames, SaveProposesTheCapturesFolderForAScreenshotsDocument) {
  const std::tm t = at(2026, 12, 18, 9, 5, 7);
  const auto none = [](const std::string&) { return false; };
  // A screenshot's document goes beside the captures, named as they are.
  EXPECT_EQ(
      screenshotSaveProposal("screenshot.tolv", "/p/Shots", "Shot %Y-%m-%d %H-%M-%S", t, none),
      "/p/Shots/Shot 2026-12-18 09-05-07.tolv");
  // A name already taken gets the next counter, as a second capture in that second would.
  const auto first = [](const std::string& path) { return path == "/p/Shots/Shot 09.tolv"; };
  EXPECT_EQ(screenshotSaveProposal("screenshot.tolv", "/p/Shots", "Shot %H", t, first),
            "/p/Shots/Shot 09 (2).tolv");
  // Any other document keeps its own suggestion, and so does one with no folder to go to.
  EXPECT_EQ(screenshotSaveProposal("plan.tolv", "/p/Shots", "Shot %H", t, none), std::nullopt);
  EXPECT_EQ(screenshotSaveProposal("screenshot.tolv", "", "Shot %H", t, none), std::nullopt);
}

}  // namespace
}  // namespace nestrel
