// The desktop portal's screenshot answer: where it arrives, what each response means, the file URI,
// and which returned files are removed once read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/failure.h"
#include "core/png.h"
#include "core/portal_shot.h"
#include "test_support.h"

namespace nestrel {
namespace {

using test_support::ScratchFolder;

// Takes a screenshot answer from the portal step by step: the request path built from a sender
// name, the response code, the file URI, the question whether a file lies in a temporary folder,
// and last the load that turns the file into pixels and may remove it. Calls expected to fail go
// through failureOf, which hands back the text of a CommandFailure or "no failure", so one
// comparison covers both outcomes. Tests that touch the disk each make their own scratch folder
// and share no state.
template <typename Run>
std::string failureOf(Run run) {
  try {
    run();
  } catch (const CommandFailure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(PortalShot, RequestPathFollowsTheSendersUniqueName) {
  // The leading colon goes and the dot turns into an underscore, so ":1.42" gives "1_42". The
  // second sender has two dots, which shows that each is replaced and not just the first.
  EXPECT_EQ(portalRequestPath(":1.42", "nestrel3"),
            "/org/freedesktop/portal/desktop/request/1_42/nestrel3");
  EXPECT_EQ(portalRequestPath(":1.2.7", "t"), "/org/freedesktop/portal/desktop/request/1_2_7/t");
}

TEST(PortalShot, ResponsesOtherThanSuccessFailWithTheirOwnText) {
  EXPECT_EQ(failureOf([] { checkPortalResponse(0); }), "no failure");
  EXPECT_EQ(failureOf([] { checkPortalResponse(1); }), PORTAL_REFUSED);
  EXPECT_EQ(failureOf([] { checkPortalResponse(2); }), PORTAL_FAILED);
  // Codes 1 and 2 have fixed texts; another non-zero code still has to fail, with its number in
  // the message.
  EXPECT_EQ(failureOf([] { checkPortalResponse(7); }),
            "the desktop portal ended the screenshot request with response 7");
}

TEST(PortalShot, FileUris) {
  struct Case {
    const char* uri;
    const char* path;  // or the end of the failure text
    const char* why;
  };
  // Escapes are decoded once: "%25" becomes a percent sign, and the "%.p" this leaves is not taken
  // for a new escape, which would be a broken one.
  const Case cases[] = {
      {"file:///tmp/out.png", "/tmp/out.png", "the usual answer"},
      {"file://localhost/tmp/a.png", "/tmp/a.png", "the local host named"},
      {"FILE:///tmp/a.png", "/tmp/a.png", "schemes ignore case"},
      {"file:///home/x/Screenshot%20from%20today%25.png", "/home/x/Screenshot from today%.png",
       "escapes decoded"},
      {"file:///tmp/a.png?x#y", "/tmp/a.png", "query and fragment are not the path"},
      {"https://example.org/a.png", ", which is not a local file", "another scheme"},
      {"file://elsewhere/a.png", ", which lies on another computer", "a remote host"},
      {"file://", ", which names no file", "no path"},
      {"file:///tmp/a%2", ", which holds a broken escape", "an escape cut short"},
      {"file:///tmp/a%zz.png", ", which holds a broken escape", "not hexadecimal"},
      {"file:///tmp/a%00.png", ", which holds a NUL character", "a NUL would cut the path"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = pathOfFileUri(c.uri);
    } catch (const CommandFailure& failure) {
      got = failure.what();
      // The message quotes the URI as it was given, and everything up to its end is cut away so
      // that the table holds only the ending. Those endings start with a comma and decoded paths
      // with a slash, so a failure cannot pass for a path.
      got = got.substr(got.find(c.uri) + std::string(c.uri).size());
    }
    EXPECT_EQ(got, c.path) << c.why;
  }
}

TEST(PortalShot, OnlyFilesInTemporaryFoldersCountAsOurs) {
  ScratchFolder scratch;
  const std::filesystem::path root = scratch.root();
  std::filesystem::create_directories(root / "tmp" / "deeper");
  std::filesystem::create_directories(root / "pictures");
  // The link sits inside tmp but leads to pictures, so comparing the written paths alone would
  // wrongly accept a file below it.
  std::filesystem::create_directory_symlink(root / "pictures", root / "tmp" / "link");
  // The relative and the empty entry must match nothing, even though "relative/ignored/out.png"
  // starts with one of them.
  const std::vector<std::string> folders{(root / "tmp").string(), "relative/ignored", ""};
  struct Case {
    std::filesystem::path file;
    bool ours;
    const char* why;
  };
  // Only the folders exist here; no out.png is ever written, so the answer cannot depend on the
  // file being there.
  const Case cases[] = {
      {root / "tmp" / "out.png", true, "directly inside"},
      {root / "tmp" / "deeper" / "out.png", true, "below"},
      {root / "pictures" / "out.png", false, "the person's folder"},
      {root / "tmp" / ".." / "pictures" / "out.png", false, "climbing out with .."},
      {root / "tmp" / "link" / "out.png", false, "a linked folder that lies elsewhere"},
      {root / "tmpx" / "out.png", false, "a folder that only starts with the same name"},
      {"relative/ignored/out.png", false, "a relative path"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(inTemporaryFolder(c.file.string(), folders), c.ours) << c.why;
}

TEST(PortalShot, TheFileBecomesOnePhotographAtTheOrigin) {
  ScratchFolder scratch;
  const std::string temporary = scratch.path("tmp");
  std::filesystem::create_directory(temporary);
  RgbaImage picture = transparentImage(3, 2);
  // The 24 samples run from 0 to 23 * 9 = 207, so no two are equal and a swapped channel or row
  // would show. Alpha varies too.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = static_cast<std::uint8_t>(i * 9);
  const std::string png = encodePng(picture);

  const std::string passing = scratch.write("tmp/out.png", png);
  const MonitorShot shot = loadPortalScreenshot(passing, {temporary});
  EXPECT_EQ((std::vector<std::int64_t>{shot.x, shot.y, shot.width, shot.height}),
            (std::vector<std::int64_t>{0, 0, 3, 2}));
  EXPECT_EQ(shot.rgba, picture.pixels);
  EXPECT_FALSE(std::filesystem::exists(passing)) << "a file in a temporary folder is cleared away";

  // This file lies in the scratch root, the parent of the temporary folder, so it is outside the
  // only folder listed.
  const std::string kept = scratch.write("Screenshot.png", png);
  loadPortalScreenshot(kept, {temporary});
  EXPECT_TRUE(std::filesystem::exists(kept)) << "a file elsewhere is the person's";
}

TEST(PortalShot, FilesThatAreNoPictureFailNamingTheFile) {
  ScratchFolder scratch;
  const std::string folder = scratch.root().string();
  const std::string missing = scratch.path("gone.png");
  EXPECT_EQ(failureOf([&] { loadPortalScreenshot(missing, {}); }),
            "the desktop portal's screenshot file " + missing + " is missing");
  const std::string text = scratch.write("out.png", "GIF89a not a png");
  EXPECT_EQ(failureOf([&] { loadPortalScreenshot(text, {folder}); }),
            "the desktop portal's screenshot file " + text + " is not a PNG picture");
  EXPECT_FALSE(std::filesystem::exists(text)) << "a bad file in a temporary folder is cleared too";
  RgbaImage one = transparentImage(1, 1);
  std::string cut = encodePng(one);
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 of the chunk
  // before it. The signature stays whole, which gets the file past the "not a PNG picture" answer
  // and on to the decoder.
  cut.resize(cut.size() - 20);
  const std::string damaged = scratch.write("cut.png", cut);
  // Only the part naming the file is compared, because the rest of the text comes from the
  // decoder.
  EXPECT_NE(failureOf([&] {
              loadPortalScreenshot(damaged, {});
            }).find("the desktop portal's screenshot file " + damaged + " cannot be read: "),
            std::string::npos);
  // Simply opening and reading a pipe that has no writer would block for ever, so a load that did
  // not look at the kind of file would hang this test.
  const std::string fifo = scratch.path("pipe.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The pipe's folder is listed as temporary, so it is the kind of file, not its place, that keeps
  // it from being removed.
  EXPECT_EQ(failureOf([&] { loadPortalScreenshot(fifo, {folder}); }),
            "the desktop portal's screenshot file " + fifo + " is not a regular file");
  EXPECT_TRUE(std::filesystem::exists(fifo)) << "what is not a file is never removed";
}

}  // namespace
}  // namespace nestrel
