// The command table as a page meets it: names, argument errors, answers and failure texts.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/capture.h"
#include "core/documents.h"
#include "core/png.h"
#include "core/shell_commands.h"
#include "tests/scripted_host.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

using test_support::contentsOf;
using test_support::ScratchFolder;

using test_support::ScriptedHost;

// Each test gets its own host, slot, table and folder. A test scripts the host or fills the slot,
// sends commands through the table, and then looks at what the host was asked.
class Commands : public ::testing::Test {
 protected:
  // Passes the arguments as JSON text, so parsing them is part of what every test here exercises.
  Outcome send(std::string_view name, const Json& arguments) {
    return call(table, name, arguments.dump());
  }
  // Returns the text even after a failed expectation, because the ASSERT macros cannot be used in
  // a function that returns a value.
  std::string answer(std::string_view name, const Json& arguments) {
    const Outcome outcome = send(name, arguments);
    EXPECT_TRUE(outcome.ok) << name << " failed: " << outcome.text;
    return outcome.text;
  }
  std::string failure(std::string_view name, const Json& arguments) {
    const Outcome outcome = send(name, arguments);
    EXPECT_FALSE(outcome.ok) << name << " answered " << outcome.text;
    return outcome.text;
  }

  ScriptedHost host;
  CaptureSlot slot;
  // Members are built in the order they are declared, so the host and the slot have to stay above
  // the table that is made from them. The table goes on using these two objects: the tests change
  // them afterwards and the commands see it.
  CommandTable table = shellCommands(host, slot);
  ScratchFolder folder;
};

TEST_F(Commands, EachRunsOnItsThread) {
  const std::pair<const char*, Runs> expected[] = {
      {"open_document", Runs::Worker},    {"save_document", Runs::Worker},
      {"save_bytes", Runs::Worker},       {"copy_image", Runs::Worker},
      {"capture_region", Runs::Worker},   {"captured_desktop", Runs::UiThread},
      {"screen_windows", Runs::UiThread}, {"region_chosen", Runs::Worker},
      {"region_cancelled", Runs::Worker},
  };
  for (const auto& [name, runs] : expected) {
    // Has to stop the test, as the next line reads through the pointer.
    ASSERT_NE(table.find(name), nullptr) << name;
    EXPECT_EQ(table.find(name)->runs, runs) << name;
  }
}

TEST_F(Commands, AnUnknownCommandFails) {
  EXPECT_EQ(failure("save_file", Json::object()), "there is no command named `save_file`");
  EXPECT_EQ(failure("", Json::object()), "there is no command named ``");
}

// An argument that may be null must still be sent: null is accepted for `path` and `rounded`, but
// leaving the field out is an error.
TEST_F(Commands, ArgumentErrorsNameTheArgumentAndTheCommandBeforeAnythingRuns) {
  // Has all the numbers of a region but no `rounded` field, which is the one it must be told
  // about.
  const Json rounded = {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}};
  // The numbers sit just past the allowed ranges: 256 and -1 for a byte, 4294967296 for a 32-bit
  // whole number. In each row a single argument is wrong or absent, so the message does not depend
  // on the order in which arguments are checked.
  const std::pair<std::pair<const char*, Json>, const char*> cases[] = {
      {{"save_document", {{"path", nullptr}, {"suggested", "a.tolv"}}},
       "command `save_document` is missing its argument `text`"},
      {{"save_document", {{"text", 7}, {"path", nullptr}, {"suggested", "a.tolv"}}},
       "argument `text` of command `save_document` must be a string"},
      {{"save_document", {{"text", ""}, {"suggested", "a.tolv"}}},
       "command `save_document` is missing its argument `path`"},
      {{"save_document", {{"text", ""}, {"path", false}, {"suggested", "a.tolv"}}},
       "argument `path` of command `save_document` must be a string or null"},
      {{"save_bytes", {{"bytes", {1, 256}}, {"suggested", "a.png"}, {"filter", "png"}}},
       "argument `bytes` of command `save_bytes` must be an array of byte values (0 to 255)"},
      {{"save_bytes", {{"bytes", "iVBOR"}, {"suggested", "a.png"}, {"filter", "png"}}},
       "argument `bytes` of command `save_bytes` must be an array of byte values (0 to 255)"},
      {{"save_bytes", {{"bytes", {-1}}, {"suggested", "a.png"}, {"filter", "png"}}},
       "argument `bytes` of command `save_bytes` must be an array of byte values (0 to 255)"},
      {{"save_bytes", {{"bytes", Json::array()}, {"suggested", "a.png"}}},
       "command `save_bytes` is missing its argument `filter`"},
      {{"region_chosen", rounded}, "command `region_chosen` is missing its argument `rounded`"},
      {{"region_chosen", {{"x", -1}, {"y", 0}, {"width", 1}, {"height", 1}, {"rounded", nullptr}}},
       "argument `x` of command `region_chosen` must be a whole number from 0 to 4294967295"},
      {{"region_chosen", {{"x", 0}, {"y", 0.5}, {"width", 1}, {"height", 1}, {"rounded", nullptr}}},
       "argument `y` of command `region_chosen` must be a whole number from 0 to 4294967295"},
      {{"region_chosen",
        {{"x", 0}, {"y", 0}, {"width", 4294967296}, {"height", 1}, {"rounded", nullptr}}},
       "argument `width` of command `region_chosen` must be a whole number from 0 to 4294967295"},
      {{"region_chosen", {{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}, {"rounded", "8"}}},
       "argument `rounded` of command `region_chosen` must be a number or null"},
      {{"copy_image", Json::array()},
       "the arguments of command `copy_image` must be one object of named fields"},
  };
  for (const auto& [sent, text] : cases) {
    EXPECT_EQ(failure(sent.first, sent.second), text) << sent.second.dump();
  }
  // No dialog was opened by any of the calls above, which shows that the arguments are checked
  // before a command starts its work.
  EXPECT_TRUE(host.shown.empty());
  // Broken JSON cannot come out of dump(), so this case hands its text straight to the command and
  // bypasses send().
  EXPECT_EQ(call(*table.find("save_document"), "{\"text\": "),
            (Outcome{false, "the arguments of command `save_document` are not valid JSON"}));
}

TEST_F(Commands, SaveDocumentWritesToAGivenPathWithoutADialog) {
  const std::string path = folder.write("doc.tolv", "old");
  // The CRLF, the bare newline and the three-byte character must all reach the file byte for byte.
  const std::string text = "@vocab/graphic/v0\r\ntitle: \"\xE2\x9C\x93\"\n";
  // The answer is itself JSON, so the path is expected in quotes and escaped.
  EXPECT_EQ(answer("save_document", {{"text", text}, {"path", path}, {"suggested", "x.tolv"}}),
            Json(path).dump());
  EXPECT_EQ(contentsOf(path), text);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(Commands, SaveDocumentWithoutAPathAsksWithTheDocumentFilter) {
  const std::string chosen = folder.path("chosen.tolv");
  // The dialogs take these answers in turn: the first picks a file, the second is cancelled.
  host.answers = {chosen, std::nullopt};
  EXPECT_EQ(answer("save_document", {{"text", "a"}, {"path", nullptr}, {"suggested", "Trip.tolv"}}),
            Json(chosen).dump());
  // An empty path counts as no path and opens the dialog too. Cancelling is answered with null and
  // is not a failure.
  EXPECT_EQ(answer("save_document", {{"text", "b"}, {"path", ""}, {"suggested", "Trip.tolv"}}),
            "null");
  // Still holds the first text, so the cancelled save wrote nothing.
  EXPECT_EQ(contentsOf(chosen), "a");
  ASSERT_EQ(host.shown.size(), 2u);
  for (const auto& shown : host.shown) {
    EXPECT_EQ(shown.filter, "tolvex graphic");
    EXPECT_EQ(shown.extensions, std::vector<std::string>{"tolv"});
    EXPECT_EQ(shown.suggested, "Trip.tolv");
  }
}

TEST_F(Commands, SaveDocumentFailsWithTheSystemsTextAndKeepsTheOldFile) {
  const std::string path = folder.write("locked.tolv", "old");
  ::chmod(path.c_str(), 0444);
  // Relies on the tests running as a user bound by file permissions; root could write to the file
  // in spite of its mode.
  EXPECT_EQ(failure("save_document", {{"text", "new"}, {"path", path}, {"suggested", "x.tolv"}}),
            "Permission denied (os error 13)");
  EXPECT_EQ(contentsOf(path), "old");
}

TEST_F(Commands, SaveBytesAlwaysAsksWithAFilterNamedByItsExtension) {
  const std::string chosen = folder.path("shot.png");
  host.answers = {chosen, std::nullopt};
  // Includes 0 and 255, the two ends of a byte's range; the zero would also end the data early if
  // it were handled as a C string.
  const Json bytes = {137, 80, 78, 71, 0, 255};
  EXPECT_EQ(answer("save_bytes", {{"bytes", bytes}, {"suggested", "Shot.png"}, {"filter", "png"}}),
            Json(chosen).dump());
  // The length is given because the literal holds a zero byte, at which it would otherwise stop.
  EXPECT_EQ(contentsOf(chosen), std::string("\x89PNG\0\xFF", 6));
  EXPECT_EQ(answer("save_bytes", {{"bytes", bytes}, {"suggested", "Shot.svg"}, {"filter", "svg"}}),
            "null");
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].filter, "png");
  EXPECT_EQ(host.shown[0].extensions, std::vector<std::string>{"png"});
  EXPECT_EQ(host.shown[0].suggested, "Shot.png");
  EXPECT_EQ(host.shown[1].filter, "svg");
}

TEST_F(Commands, BytesMayTravelPackedInBase64) {
  const std::string chosen = folder.path("shot.png");
  host.answers = {chosen};
  // The packed form is an object with one field named by BYTES_FIELD, and stands for the same six
  // bytes as the array in the test before.
  const Json packed = {{std::string(BYTES_FIELD), "iVBORwD/"}};
  EXPECT_EQ(answer("save_bytes", {{"bytes", packed}, {"suggested", "Shot.png"}, {"filter", "png"}}),
            Json(chosen).dump());
  EXPECT_EQ(contentsOf(chosen), std::string("\x89PNG\0\xFF", 6));
  // The three ways to get the packed form wrong: text that is not whole base64 (5 characters,
  // where groups have 4), another field name, and a value that is not a string. They are told with
  // the same message as a bad array.
  for (const Json& bad : {Json{{std::string(BYTES_FIELD), "iVBOR"}}, Json{{"bytes", "iVBORwD/"}},
                          Json{{std::string(BYTES_FIELD), 7}}}) {
    EXPECT_EQ(
        failure("copy_image", {{"bytes", bad}}),
        "argument `bytes` of command `copy_image` must be an array of byte values (0 to 255)");
  }
}

TEST_F(Commands, OpenDocumentReadsTheChosenFile) {
  const std::string doc = folder.write("trip.tolv", "line one\r\nline two\n");
  const std::string picture = folder.write("shot.PNG", std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string notText = folder.write("notes.txt", std::string("\xff\xfe", 2));
  // One answer for each of the four calls below, in order: a text, a picture, a file that is
  // neither, and a cancelled dialog.
  host.answers = {doc, picture, notText, std::nullopt};
  EXPECT_EQ(
      answer("open_document", Json::object()),
      Json({{"path", doc}, {"name", "trip.tolv"}, {"text", "line one\r\nline two\n"}}).dump());
  // A picture comes as bytes, to be opened as a dropped one is.
  EXPECT_EQ(answer("open_document", Json::object()), Json({{"path", picture},
                                                           {"name", "shot.PNG"},
                                                           {"type", "image/png"},
                                                           {"base64", "iVBORw0KGgo="}})
                                                         .dump());
  // Bytes that are neither a picture nor UTF-8 are refused, so the page never gets a damaged text.
  EXPECT_EQ(failure("open_document", Json::object()), NOT_UTF8);
  EXPECT_EQ(answer("open_document", Json::object()), "null");
  EXPECT_EQ(host.shown[0].filter, "nestrel");
  EXPECT_EQ(host.shown[0].extensions,
            (std::vector<std::string>{"tolv", "svg", "png", "jpg", "jpeg", "webp", "gif"}));
}

TEST_F(Commands, CaptureCommandsAnswerAsIfNothingWasCaptured) {
  EXPECT_EQ(failure("captured_desktop", Json::object()), "nothing has been captured");
  EXPECT_EQ(answer("screen_windows", Json::object()), "[]");
  EXPECT_EQ(failure("region_chosen",
                    {{"x", 100}, {"y", 50}, {"width", 400}, {"height", 300}, {"rounded", nullptr}}),
            "nothing has been captured");
  // Cancelling succeeds even when nothing is held, so a page may send it at any time.
  EXPECT_EQ(answer("region_cancelled", Json::object()), "null");
  EXPECT_TRUE(host.clipboard.empty());
}

TEST_F(Commands, AHeldCaptureIsReadBackUntilCancelled) {
  auto pixels = std::make_shared<RgbaImage>(transparentImage(3, 2));
  // Pixel 4, counted from 0 in rows of three, starts at byte 16, and this sets its red.
  pixels->pixels[4 * 4] = 200;  // the second row's middle pixel
  slot.capture = FrozenCapture{pixels, 3, 2, -1280, 0};
  host.frames = {{-40, 10, 9, 9}};
  const Json desktop = Json::parse(answer("captured_desktop", Json::object()));
  EXPECT_EQ(desktop["width"], 3);
  EXPECT_EQ(desktop["height"], 2);
  // The whole buffer is compared after decoding, so the picture has to survive the way through PNG
  // and base64 without loss.
  EXPECT_EQ(decodePng(*fromBase64(desktop["png"].get<std::string>())).pixels, pixels->pixels);
  EXPECT_EQ(answer("screen_windows", Json::object()), R"([{"x":-40,"y":10,"width":9,"height":9}])");
  EXPECT_EQ(answer("region_cancelled", Json::object()), "null");
  EXPECT_EQ(failure("captured_desktop", Json::object()), "nothing has been captured");
  // The host still has its frame scripted, so the empty list comes from the slot having been
  // emptied.
  EXPECT_EQ(answer("screen_windows", Json::object()), "[]");
}

}  // namespace

// Defined outside the unnamed namespace so that EXPECT_EQ, which looks operators up by the type of
// their arguments, can find it. Both fields count: the right text with the wrong success flag is
// still a mismatch.
bool operator==(const Outcome& a, const Outcome& b) {
  return a.ok == b.ok && a.text == b.text;
}

}  // namespace nestrel
